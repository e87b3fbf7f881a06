// Language dispatcher, window translators and the controls' localizer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "i18n/Localizer.h"
#include "i18n/Translator.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/ResourceStrings.h"
#include "ui/StdCtrls.h"

using namespace ui;
using i18n::Dispatcher;
using i18n::Localizer;
using i18n::Translator;

// Registers the same shared UI application environment for this program.
static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);

namespace {

// The name the translators look for: a translator links to whichever live dispatcher has this
// name, including one created after its window.
const std::string kDispatcher = "DataModule_Library.siLangDispatcher_Main";

// Each call builds a fresh window from the fixture definition; the caller owns it.
std::unique_ptr<Form> PrintForm() {
    auto f = std::make_unique<Form>();
    f->LoadDefinition(std::string(I18N_FIXTURES) + "/print_form.ui");
    return f;
}

class I18n : public ::testing::Test {
protected:
    // Resource strings are process-wide, so they are reset after each test to keep one test's
    // language out of the next.
    void TearDown() override { ResourceStrings::Reset(); }
};

}  // namespace

TEST_F(I18n, SwitchingTheDispatcherSwitchesEveryLinkedWindowAtOnce) {
    Dispatcher dispatcher(kDispatcher);
    auto a = PrintForm();
    auto b = PrintForm();
    // No language set yet: the window keeps the texts from its definition.
    EXPECT_EQ(a->Caption(), "Relatorio");

    // Language 2 gives the Spanish texts below, in every linked window at once.
    dispatcher.SetActiveLanguage(2);
    for (Form* f : {a.get(), b.get()}) {
        EXPECT_EQ(f->Caption(), "Reporte");
        EXPECT_EQ(f->Get<SpeedButton>("B_Visualiza").Caption(), "&Ver");
        EXPECT_EQ(f->Get<SpeedButton>("B_Sair").Caption(), "&Salir");
        EXPECT_EQ(f->Get<SpeedButton>("B_Sair").Hint(), "Cierre la ventana");
    }
    // The standard dialog texts follow too.
    {
        // The recorder captures the message dialog so that its caption can be checked.
        DialogRecorder dialogs;
        Dialogs::MessageDlg("x", MsgDlgType::Warning, mbYesNo);
        EXPECT_EQ(dialogs.Last().caption, "Advertencia");
    }
    EXPECT_EQ(ResourceStrings::Get(rs::Yes), "&Sí");

    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(a->Caption(), "Report");
    EXPECT_EQ(b->Get<SpeedButton>("B_Sair").Caption(), "E&xit");
    EXPECT_EQ(b->Get<SpeedButton>("B_Visualiza").Hint(), "View the report on video");
    EXPECT_EQ(ResourceStrings::Get(rs::Warning), "Warning");

    // A window destroyed leaves the dispatcher working for the rest.
    b.reset();
    EXPECT_EQ(dispatcher.LinkedCount(), 1);
    dispatcher.SetActiveLanguage(1);
    EXPECT_EQ(a->Caption(), "Relatorio");
}

TEST_F(I18n, UnknownLanguageNumbersAreHandedOnAndChangeNothing) {
    Dispatcher dispatcher(kDispatcher);
    auto f = PrintForm();
    // Switching to 2 first shows that the unknown numbers below leave the Spanish texts in place
    // instead of reverting to the originals.
    dispatcher.SetActiveLanguage(2);
    for (int n : {0, 4, -1, 1000}) {
        SCOPED_TRACE(n);
        // The number is stored and handed on to the translator even though no texts exist for it.
        dispatcher.SetActiveLanguage(n);
        EXPECT_EQ(dispatcher.ActiveLanguage(), n);
        auto* t = f->Find<Translator>("siLang_F_Print_Form5");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Language(), n);
        EXPECT_EQ(f->Caption(), "Reporte");
    }
}

TEST_F(I18n, TranslatorLinksToADispatcherCreatedLaterAndTakesItsLanguage) {
    auto f = PrintForm();  // no dispatcher yet: the built-in texts stay
    auto* t = f->Find<Translator>("siLang_F_Print_Form5");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->LinkedDispatcher(), nullptr);
    EXPECT_EQ(f->Caption(), "Relatorio");
    {
        Dispatcher dispatcher(kDispatcher);
        // Creating the dispatcher links the translator that was already waiting for that name.
        EXPECT_EQ(t->LinkedDispatcher(), &dispatcher);
        dispatcher.SetActiveLanguage(3);
        EXPECT_EQ(f->Caption(), "Report");
    }
    // The dispatcher went away: the translator waits for the next one.
    EXPECT_EQ(t->LinkedDispatcher(), nullptr);
    Dispatcher again(kDispatcher);
    again.SetActiveLanguage(2);
    EXPECT_EQ(f->Caption(), "Reporte");
    EXPECT_EQ(t->Text("B_Envia", "Caption", 3), "&Send");  // a component the window lacks is skipped
}

// ---- localizer ------------------------------------------------------------------------

namespace {

// A temporary file holding the given bytes, removed when the object is destroyed. Its name
// combines a per-process counter and the process id, so several files in one test, or several test
// processes, do not collide.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        path_ = std::filesystem::temp_directory_path() /
                ("loc_" + std::to_string(++counter_) + "_" + std::to_string(::getpid()) + ".ini");
        // Binary mode writes the bytes unchanged, keeping the CRLF line ends and the zero bytes of
        // the UTF-16 test.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

// Three language sections, in the order 1046, 1034 and 1033. The Custom Resource Strings section
// is not counted as a language, and one section uses CRLF line ends.
const char* kThreeLanguages =
    "[Custom Resource Strings]\n"
    "cxSDatePopupToday=\n"
    "[1046]\n"
    "cxSDatePopupToday=Hoje\n"
    "cxSDatePopupClear=Limpar\n"
    "; a comment\n"
    "[1034]\r\n"
    "cxSDatePopupToday=Hoy\r\n"
    "[1033]\n"
    "cxSDatePopupToday=Today!\n";

}  // namespace

TEST_F(I18n, LocalizerReadsLanguagesInFileOrderAndSelectsByIndex) {
    TempFile file(kThreeLanguages);
    Localizer loc;
    loc.LoadFromFile(file.path());
    ASSERT_EQ(loc.LanguageCount(), 3);
    EXPECT_EQ(loc.Languages()[0].localeId, "1046");
    EXPECT_EQ(loc.Languages()[1].localeId, "1034");
    EXPECT_EQ(loc.Languages()[2].localeId, "1033");

    // Choosing a language changes nothing until Activate.
    loc.SetLanguageIndex(1);
    EXPECT_EQ(ResourceStrings::Get(rs::DateToday), "Today");  // not active yet
    loc.Activate();
    EXPECT_EQ(ResourceStrings::Get(rs::DateToday), "Hoy");
    // DateClear has no entry under 1034, so the built-in text is used.
    EXPECT_EQ(ResourceStrings::Get(rs::DateClear), "Clear");  // not in that language: built-in
    // While the localizer is active, a new index takes effect at once.
    loc.SetLanguageIndex(0);
    EXPECT_EQ(ResourceStrings::Get(rs::DateClear), "Limpar");
    // Index 7 is past the last language and becomes 2.
    loc.SetLanguageIndex(7);  // past the last: the last one
    EXPECT_EQ(loc.LanguageIndex(), 2);
    EXPECT_EQ(ResourceStrings::Get(rs::DateToday), "Today!");
    // Deactivating restores the built-in texts.
    loc.Deactivate();
    EXPECT_EQ(ResourceStrings::Get(rs::DateToday), "Today");
}

TEST_F(I18n, LocalizerWithOneLanguageOrNoneAndOtherEncodings) {
    {
        TempFile one("[1046]\ncxSDatePopupToday=Hoje\n[Custom Resource Strings]\n");
        Localizer loc;
        loc.LoadFromFile(one.path());
        // With only one language, index 1 becomes 0.
        loc.SetLanguageIndex(1);
        EXPECT_EQ(loc.LanguageIndex(), 0);
        loc.Activate();
        EXPECT_EQ(ResourceStrings::Get(rs::DateToday), "Hoje");
        loc.Deactivate();
    }
    {
        TempFile none("[Custom Resource Strings]\nx=y\n");
        Localizer loc;
        loc.LoadFromFile(none.path());
        loc.SetLanguageIndex(1);
        // With no language sections the index is -1, and Activate leaves the built-in texts.
        EXPECT_EQ(loc.LanguageIndex(), -1);
        loc.Activate();
        EXPECT_EQ(ResourceStrings::Get(rs::DateToday), "Today");
        loc.Deactivate();
    }
    {
        // UTF-16 with its byte order mark, and ANSI (Latin-1) text.
        std::string utf16 = "\xFF\xFE";
        // Each byte is followed by a zero byte, giving UTF-16 little-endian after the FF FE mark;
        // the byte E7 becomes the character ç.
        for (char c : std::string("[1046]\r\ncxSDatePopupClear=Limpar\xE7")) {
            utf16 += c;
            utf16 += '\0';
        }
        TempFile wide(utf16);
        Localizer loc;
        loc.LoadFromFile(wide.path());
        ASSERT_EQ(loc.LanguageCount(), 1);
        EXPECT_EQ(loc.Languages()[0].texts.at("cxSDatePopupClear"), "Limparç");
        TempFile ansi("[1046]\ncxSDatePopupClear=Op\xE7\xE3o\n");
        // Without a byte order mark the same kind of byte is read as Latin-1; the new load
        // replaces the languages read before.
        loc.LoadFromFile(ansi.path());
        EXPECT_EQ(loc.Languages()[0].texts.at("cxSDatePopupClear"), "Opção");
    }
}

TEST_F(I18n, MalformedOrUnreadableFilesAreReportedAndTheTextsStay) {
    TempFile good(kThreeLanguages);
    Localizer loc;
    loc.LoadFromFile(good.path());
    loc.SetLanguageIndex(0);
    loc.Activate();
    // Each bad text is paired with the line its error must name: an unclosed section header, a key
    // before any section, a line without "=", and an empty key.
    const std::pair<const char*, const char*> bad[] = {
        {"[1046\nx=y\n", "line 1"},
        {"x=y\n[1046]\n", "line 1"},
        {"[1046]\njust words\n", "line 2"},
        {"[1046]\n=nothing\n", "line 2"},
    };
    for (const auto& [text, where] : bad) {
        SCOPED_TRACE(text);
        TempFile f(text);
        try {
            loc.LoadFromFile(f.path());
            ADD_FAILURE() << "accepted";
        } catch (const i18n::ELocalizerError& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
        // A failed load leaves the three languages and the active text "Hoje" untouched.
        EXPECT_EQ(loc.LanguageCount(), 3);
        EXPECT_EQ(ResourceStrings::Get(rs::DateToday), "Hoje");
    }
    // A missing file raises the same error type, and the active texts stay.
    EXPECT_THROW(loc.LoadFromFile("/nonexistent/traducaodevexpress.ini"), i18n::ELocalizerError);
    EXPECT_EQ(ResourceStrings::Get(rs::DateClear), "Limpar");
    loc.Deactivate();
}
