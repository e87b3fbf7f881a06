#pragma once
// A report: page setup, bands and items, data pipelines, output settings, and the pages
// of its last generation.
//
//   rpt::Report report;
//   report.LoadLayout(":/session/U_X.rpt.xml");          // validated; LayoutError on a fault
//   report.BindDataSource(DS_Relatorio);                  // pipelines naming that data source
//   report.BeforePrint = [this] { report.Get<rpt::Label>("ppEmpresa").SetCaption(...); };
//   report.DeviceType = rpt::dtPrinter;
//   report.Print();
//
// A generation runs BeforePrint and then lays pages out one at a time, on demand; the
// pages are kept and shared by every device (viewer, printer, PDF file) until the next
// generation. See README.md for the layout file format.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QSizeF>

#include "core/DateTime.h"
#include "core/Exception.h"
#include "reporting/Band.h"
#include "reporting/DataPipeline.h"
#include "reporting/Item.h"
#include "reporting/OutlineNode.h"
#include "reporting/Page.h"
#include "reporting/ReportBody.h"

namespace db {
class DataSource;
}

namespace rpt {

class Engine;
class Viewer;

// Device types.
inline constexpr const char* dtScreen = "Screen";
inline constexpr const char* dtPrinter = "Printer";
inline constexpr const char* dtPDFFile = "PDFFile";

struct PageSetup {
    std::string PaperName = "A4";
    int PaperSize = 9;                           // paper size code: 1 letter, 9 A4
    double PaperWidth = 210, PaperHeight = 297;  // millimetres, portrait
    bool Landscape = false;
    double MarginTop = 6.35, MarginBottom = 6.35, MarginLeft = 6.35, MarginRight = 6.35;
    // Width and height of the page as printed (swapped in landscape).
    QSizeF PrintedSize() const;
};

struct OutlineSettings {
    bool Enabled = true;  // built while laying out, written into PDF files
    bool Visible = true;  // shown beside the page in the viewer
    bool PageNodes = true;
    bool GroupNodes = true;
    bool SubReportNodes = true;
};

struct PanelSettings {
    bool Enabled = true;
    bool Visible = true;
};

struct PdfSettings {
    bool EmbedFontSubsets = true;    // the PDF writer always embeds subsets of the fonts it may embed
    int ImageCompressionLevel = 25;  // kept with the layout; images are written without loss
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // ---- layout
    // Replaces the layout with a stored definition (file or ":/resource"), validated as a
    // whole; throws LayoutError naming file, line, item and property. Items set in code and
    // bound data sources are lost; BeforePrint is kept.
    void LoadLayout(const std::string& path);
    void LoadLayoutText(const std::string& xml, const std::string& path);
    // Empties the layout (bands, groups, pipelines, settings back to their defaults).
    void Clear();

    std::string Name;
    std::string DocumentName = "Report";
    PageSetup Page;
    std::string PrinterName = "Default";
    std::string PrinterBin = "Default";
    ReportBody Body;  // Body.Pipeline is the main pipeline
    std::unique_ptr<Band> PageHeader;
    std::unique_ptr<Band> PageFooter;
    std::vector<std::unique_ptr<DataPipeline>> Pipelines;
    OutlineSettings Outline;
    PanelSettings Thumbnails;
    PanelSettings TextSearch;
    PdfSettings Pdf;

    // ---- items and pipelines by name (names are unique in a report, sub-reports included)
    Item* FindItem(const std::string& name) const;
    template <class T>
    T* Find(const std::string& name) const {
        return dynamic_cast<T*>(FindItem(name));
    }
    // Throws core::Exception "Report item 'X' not found" (or "... is not a ...").
    template <class T>
    T& Get(const std::string& name) const;
    // Call after adding or renaming items in code.
    void Reindex();

    DataPipeline* FindPipeline(const std::string& name) const;
    DataPipeline& Pipeline(const std::string& name) const;  // throws when missing
    DataPipeline& AddPipeline(const std::string& name, db::DataSource* ds = nullptr);
    // Binds every pipeline whose layout names this data source (by its Name); returns how
    // many were bound.
    int BindDataSource(db::DataSource& ds);

    // ---- output
    std::string DeviceType = dtScreen;  // "Screen", "Printer" or "PDFFile"
    // File of the PDF device; "($MyDocuments)" stands for the user's documents folder.
    std::string TextFileName;
    bool ShowPrintDialog = true;   // the printer device asks for printer and pages first
    bool AllowPrintToFile = true;  // the print dialog offers printing to a (PDF) file
    bool ModalPreview = true;      // screen device without a viewer: the preview is modal

    // Runs at the start of each generation, before the first page is laid out.
    std::function<void()> BeforePrint;

    // Generates the report and sends it to the device of DeviceType: the printer (through
    // the print dialog unless switched off), the PDF file TextFileName, or the screen (the
    // attached viewer, or a preview window of its own). Returns false when the user
    // cancelled the print dialog.
    bool Print();
    // The print-to-devices operation: with the screen device and a viewer attached,
    // generates into that viewer (page 1 at once, the rest while events are processed);
    // otherwise as Print().
    void PrintToDevices();

    // ---- generation
    // Starts a new generation: runs BeforePrint, drops the pages of the last one. With
    // keepPages false each page is released once the next one is laid out: devices that
    // print pages as they come (Print to the printer or a PDF file) keep memory flat.
    void Generate(bool keepPages = true);
    // Whether the current generation keeps its pages (false also without a generation).
    bool KeepsPages() const;
    bool Generated() const { return engine_ != nullptr; }
    // Lays out one more page; false when the generation is complete.
    bool GenerateNextPage();
    // Lays out pages until `count` exist or the report ends; false when it has fewer.
    bool EnsurePages(int count);
    void GenerateAll();
    bool Complete() const;
    int PageCount() const;  // pages laid out so far
    // 0-based, already laid out; null otherwise (or when released).
    std::shared_ptr<const rpt::Page> GetPage(int index) const;
    const OutlineNode* OutlineRoot() const;
    core::TDateTime PrintDateTime() const;

    Viewer* AttachedViewer() const;

    // "($MyDocuments)\Report.pdf" -> "/home/user/Documents/Report.pdf".
    static std::string ExpandFileName(const std::string& name);

private:
    friend class Viewer;
    void attach(Viewer* v);
    void takeLayout(Report& fresh);
    std::unique_ptr<Engine> engine_;
    std::map<std::string, Item*> names_;  // upper-case name -> item
    QPointer<QObject> viewer_;
};

template <class T>
T& Report::Get(const std::string& name) const {
    Item* it = FindItem(name);
    if (!it) throw core::Exception("Report item '" + name + "' not found");
    if (T* t = dynamic_cast<T*>(it)) return *t;
    throw core::Exception("Report item '" + name + "' is not of the requested kind");
}

}  // namespace rpt
