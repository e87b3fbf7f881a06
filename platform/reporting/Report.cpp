/*
 * Holds a report's layout, a name index of its items and the Engine of its current generation. The
 * loaders read into a temporary Report and move the result over with takeLayout, so a load that
 * throws leaves this one untouched; Reindex then rebuilds the name map. Page queries read from the
 * engine and return 0 or null when there is none. Print and PrintToDevices choose a device from
 * DeviceType.
 */
#include "reporting/Report.h"

#include <QDir>
#include <QStandardPaths>

#include "core/Strings.h"
#include "data/Data.h"
#include "reporting/Engine.h"
#include "reporting/LayoutLoader.h"
#include "reporting/PdfDevice.h"
#include "reporting/PreviewDialog.h"
#include "reporting/PrinterDevice.h"
#include "reporting/Region.h"
#include "reporting/SubReport.h"
#include "reporting/Viewer.h"

namespace rpt {

QSizeF PageSetup::PrintedSize() const {
    return Landscape ? QSizeF(PaperHeight, PaperWidth) : QSizeF(PaperWidth, PaperHeight);
}

Report::Report() = default;

Report::~Report() {
    // Detaches the viewer so it is not left pointing at a destroyed report.
    if (Viewer* v = AttachedViewer()) v->SetReport(nullptr);
}

// ---------------------------------------------------------------------------- layout

void Report::Clear() {
    // A default-constructed report resets every layout setting, while BeforePrint and the attached
    // viewer stay, as with a load.
    Report empty;
    takeLayout(empty);
}

void Report::LoadLayout(const std::string& path) {
    Report fresh;
    LayoutLoader::Load(fresh, path);
    takeLayout(fresh);
}

void Report::LoadLayoutText(const std::string& xml, const std::string& path) {
    Report fresh;
    LayoutLoader::LoadText(fresh, xml, path);
    takeLayout(fresh);
}

// Takes over a layout read into a fresh report, so that a faulty file leaves this one as
// it was. The before-print handler and the attached viewer stay.
void Report::takeLayout(Report& fresh) {
    // Pages of the previous layout are dropped before the layout they came from is replaced.
    engine_.reset();
    Name = std::move(fresh.Name);
    DocumentName = std::move(fresh.DocumentName);
    Page = fresh.Page;
    PrinterName = std::move(fresh.PrinterName);
    PrinterBin = std::move(fresh.PrinterBin);
    Body = std::move(fresh.Body);
    PageHeader = std::move(fresh.PageHeader);
    PageFooter = std::move(fresh.PageFooter);
    Pipelines = std::move(fresh.Pipelines);
    Outline = fresh.Outline;
    Thumbnails = fresh.Thumbnails;
    TextSearch = fresh.TextSearch;
    Pdf = fresh.Pdf;
    DeviceType = std::move(fresh.DeviceType);
    TextFileName = std::move(fresh.TextFileName);
    ShowPrintDialog = fresh.ShowPrintDialog;
    AllowPrintToFile = fresh.AllowPrintToFile;
    // names_ still points into the items just replaced, so it must be rebuilt.
    Reindex();
}

namespace {

void IndexItems(const ItemList& items, std::map<std::string, Item*>& names);

void IndexBody(const ReportBody& body, std::map<std::string, Item*>& names) {
    // Null bands are skipped; group headers and footers are indexed after the title, detail and
    // summary.
    for (const Band* b : {body.Title.get(), body.Detail.get(), body.Summary.get()})
        if (b) IndexItems(b->Items, names);
    for (const auto& g : body.Groups)
        for (const Band* b : {g->Header.get(), g->Footer.get()})
            if (b) IndexItems(b->Items, names);
}

void IndexItems(const ItemList& items, std::map<std::string, Item*>& names) {
    for (const auto& it : items) {
        // Keys are upper-case and FindItem upper-cases too, so lookups ignore ASCII case; a later
        // item with the same name overwrites an earlier one, and unnamed items are not indexed.
        if (!it->Name.empty()) names[core::UpperAscii(it->Name)] = it.get();
        // Items inside regions and sub-report bodies are indexed too, at any depth.
        if (it->Kind() == ItemKind::Region) IndexItems(static_cast<const Region&>(*it).Items, names);
        if (it->Kind() == ItemKind::SubReport) IndexBody(static_cast<const SubReport&>(*it).Body, names);
    }
}

}  // namespace

void Report::Reindex() {
    names_.clear();
    for (const Band* b : {PageHeader.get(), PageFooter.get()})
        if (b) IndexItems(b->Items, names_);
    IndexBody(Body, names_);
}

Item* Report::FindItem(const std::string& name) const {
    auto it = names_.find(core::UpperAscii(name));
    return it == names_.end() ? nullptr : it->second;
}

DataPipeline* Report::FindPipeline(const std::string& name) const {
    // Returns the first pipeline that matches by core::SameText.
    for (const auto& p : Pipelines)
        if (core::SameText(p->Name, name)) return p.get();
    return nullptr;
}

DataPipeline& Report::Pipeline(const std::string& name) const {
    if (DataPipeline* p = FindPipeline(name)) return *p;
    throw core::Exception("Report pipeline '" + name + "' not found");
}

DataPipeline& Report::AddPipeline(const std::string& name, db::DataSource* ds) {
    if (FindPipeline(name)) throw core::Exception("Report pipeline '" + name + "' already exists");
    auto p = std::make_unique<DataPipeline>();
    p->Name = name;
    p->SetDataSource(ds);
    // The data source's name is recorded so that a later BindDataSource with the same source
    // matches this pipeline.
    if (ds) p->DataSourceName = ds->Name;
    Pipelines.push_back(std::move(p));
    return *Pipelines.back();
}

int Report::BindDataSource(db::DataSource& ds) {
    int bound = 0;
    for (const auto& p : Pipelines) {
        // Pipelines without a data source name are never bound; the result is 0 when no pipeline
        // matches.
        if (!p->DataSourceName.empty() && core::SameText(p->DataSourceName, ds.Name)) {
            p->SetDataSource(&ds);
            ++bound;
        }
    }
    return bound;
}

// ---------------------------------------------------------------------------- output

bool Report::Print() {
    if (DeviceType == dtScreen) {
        ShowPreviewDialog(*this);
        return true;
    }
    if (DeviceType == dtPrinter) return PrinterDevice().Print(*this, true);
    if (DeviceType == dtPDFFile) {
        // A new generation is started first, so the file gets fresh pages.
        Generate();
        PdfDevice(ExpandFileName(TextFileName)).Print(*this);
        return true;
    }
    throw core::Exception(Name + ": unknown device type '" + DeviceType + "'");
}

void Report::PrintToDevices() {
    Viewer* v = AttachedViewer();
    // The screen device with a viewer attached generates into that viewer without opening a
    // window.
    if (DeviceType == dtScreen && v) {
        Generate();
        v->GenerationStarted();
        return;
    }
    Print();
}

// ------------------------------------------------------------------------ generation

void Report::Generate() {
    // The old engine goes first, so BeforePrint runs with no pages from the previous generation.
    engine_.reset();
    if (BeforePrint) BeforePrint();
    engine_ = std::make_unique<Engine>(*this);
}

bool Report::GenerateNextPage() {
    if (!engine_) Generate();
    return engine_->NextPage();
}

bool Report::EnsurePages(int count) {
    if (!engine_) Generate();
    // Example: count 3 with one page laid out calls NextPage at most twice, stopping early when
    // the report ends.
    while (PageCount() < count)
        if (!engine_->NextPage()) return false;
    return true;
}

void Report::GenerateAll() {
    if (!engine_) Generate();
    while (engine_->NextPage()) {
    }
}

bool Report::Complete() const { return engine_ && engine_->Complete(); }

int Report::PageCount() const { return engine_ ? static_cast<int>(engine_->Pages().size()) : 0; }

std::shared_ptr<const rpt::Page> Report::GetPage(int index) const {
    if (!engine_ || index < 0 || index >= PageCount()) return nullptr;
    return engine_->Pages()[static_cast<size_t>(index)];
}

const OutlineNode* Report::OutlineRoot() const { return engine_ ? &engine_->Outline() : nullptr; }

core::TDateTime Report::PrintDateTime() const { return engine_ ? engine_->PrintDateTime() : 0; }

// QPointer becomes null when the viewer is destroyed, so this returns nullptr instead of a
// dangling pointer.
Viewer* Report::AttachedViewer() const { return static_cast<Viewer*>(viewer_.data()); }

void Report::attach(Viewer* v) { viewer_ = v; }

std::string Report::ExpandFileName(const std::string& name) {
    QString s = QString::fromStdString(name);
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The placeholder is matched regardless of case, and backslashes become slashes, so cleanPath
    // also removes "." and ".." parts and doubled separators.
    s.replace(QLatin1String("($MyDocuments)"), docs, Qt::CaseInsensitive);
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(s).toStdString();
}

}  // namespace rpt
