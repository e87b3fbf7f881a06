// The windows layer driven headless: dispatcher, forms, controls, menus, dialogs seam,
// stored definitions.
#include <gtest/gtest.h>

#include <type_traits>

#include <QPointer>
#include <QSignalSpy>
#include <QCalendarWidget>
#include <QPrinter>
#include <QTest>

#include "UiTestSupport.h"
#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/FormLoader.h"
#include "ui/Menus.h"
#include "ui/ResourceStrings.h"
#include "ui/Screen.h"
#include "ui/StdCtrls.h"

using namespace ui;

// Registering the environment during static initialization makes gtest call AppEnvironment::SetUp
// once before the first test and TearDown after the last, so every test below finds the one
// application object already made; the returned pointer is kept only so that the call can run at
// namespace scope.
static ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new uitest::AppEnvironment);

namespace {

// A window with a button, two edits and a memo, built in code.
struct SmallForm {
    // The form is declared first so that it already exists when the controls below are built with
    // it as their parent; field order is construction order.
    Form* form = new Form();
    SpeedButton* button = new SpeedButton(form);
    Edit* edit1 = new Edit(form);
    Edit* edit2 = new Edit(form);
    Memo* memo = new Memo(form);
    SmallForm() {
        form->SetName("F_Small");
        button->SetName("B_Run");
        button->SetCaption("&Run");
        button->setGeometry(10, 10, 65, 26);
        edit1->SetName("Edit1");
        edit1->setGeometry(10, 40, 100, 21);
        edit2->SetName("Edit2");
        edit2->setGeometry(10, 70, 100, 21);
        memo->SetName("Memo1");
        memo->setGeometry(10, 100, 100, 60);
        // 200 by 180 leaves room under the memo, whose bottom edge is at 10 + ... 100 + 60 = 160.
        form->resize(200, 180);
    }
    // Only the form is deleted here; the button, edits and memo are not deleted one by one,
    // because they were built with the form as parent and go with it.
    ~SmallForm() { delete form; }
};

class Ui : public ::testing::Test {
protected:
    // A handler or beep count left by an earlier test would change what these tests see: the
    // dispatcher test expects the default box when no handler is set, and the clipboard test
    // expects exactly 2 beeps.
    void SetUp() override {
        Application::Instance().SetOnException(nullptr);
        ResetBeepCount();
    }
    // Clearing the queued modal actions matters when a test fails before its ShowModal runs;
    // otherwise a leftover OnNextModal action would fire inside the next test's modal loop.
    void TearDown() override {
        Application::Instance().SetOnException(nullptr);
        Form::ClearModalActions();
    }
};

}  // namespace

// ---- dispatcher ---------------------------------------------------------------------

TEST_F(Ui, ClickHandlerErrorsGoThroughTheDispatcher) {
    SmallForm f;
    uitest::ShowActive(*f.form);
    DialogRecorder dialogs;
    std::vector<std::string> handled;
    QObject* handledSender = nullptr;
    Application::Instance().SetOnException([&](QObject* sender, const std::exception& e) {
        handled.push_back(e.what());
        handledSender = sender;
    });

    // The silent abort: nothing is shown, the handler never sees it.
    f.button->OnClick = [](QObject*) { core::Abort(); };
    // core::Abort is the silent case: the handler stays empty and the recorder counts no dialog.
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(dialogs.Count(), 0);

    // Any other error reaches the installed handler with the control as sender.
    f.button->OnClick = [](QObject*) { throw core::EDatabaseError("ORA-20001: falhou"); };
    // The sender passed to the handler is the button that raised the error, not the form or the
    // application.
    QTest::mouseClick(f.button, Qt::LeftButton);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], "ORA-20001: falhou");
    EXPECT_EQ(handledSender, f.button);
    EXPECT_EQ(dialogs.Count(), 0);

    // An error inside the handler is shown in the default box and goes no further.
    Application::Instance().SetOnException(
        [](QObject*, const std::exception&) { throw core::Exception("mensagem_erro failed"); });
    // The handler set just above throws its own error, so the box shows "mensagem_erro failed" and
    // not "first"; EXPECT_NO_THROW checks that neither error escapes the event loop.
    f.button->OnClick = [](QObject*) { throw std::runtime_error("first"); };
    EXPECT_NO_THROW(QTest::mouseClick(f.button, Qt::LeftButton));
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().kind, DialogRequest::Kind::Exception);
    EXPECT_EQ(dialogs.Last().text, "mensagem_erro failed");
    EXPECT_EQ(dialogs.Last().type, MsgDlgType::Error);

    // Without a handler the default box shows the error itself.
    Application::Instance().SetOnException(nullptr);
    // With no handler, the same "first" error now goes straight to the default box, so the
    // recorder count goes from 1 to 2.
    QTest::mouseClick(f.button, Qt::LeftButton);
    ASSERT_EQ(dialogs.Count(), 2);
    EXPECT_EQ(dialogs.Last().text, "first");
}

TEST_F(Ui, ReplacedClickHandlerRunsOnClickAndPerformedClick) {
    SmallForm f;
    uitest::ShowActive(*f.form);
    std::vector<std::string> calls;
    f.button->OnClick = [&](QObject*) { calls.push_back("original"); };
    // Code reads the handler, replaces it, and the new one wraps the old.
    NotifyEvent saved = f.button->OnClick;
    // saved is captured by value, so the wrapper keeps calling the old handler even though the
    // field it came from has been overwritten.
    f.button->OnClick = [&, saved](QObject* sender) {
        calls.push_back("guard");
        saved(sender);
    };
    QTest::mouseClick(f.button, Qt::LeftButton);
    // Click() runs the same OnClick field as the mouse, so the two clicks each give "guard" then
    // "original": four entries in all.
    f.button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"guard", "original", "guard", "original"}));
}

// ---- forms --------------------------------------------------------------------------

TEST_F(Ui, ShowModalReturnsTheResultSetWhileItRuns) {
    SmallForm f;
    f.button->OnClick = [&](QObject*) { f.form->SetModalResult(mrOk); };
    bool shown = false;
    f.form->OnShow = [&](QObject*) { shown = true; };
    // The queued action runs once the form is shown inside ShowModal; its button click sets mrOk,
    // which ends the modal loop and becomes ShowModal's return value.
    Form::OnNextModal([&](Form& form) {
        EXPECT_EQ(&form, f.form);
        EXPECT_TRUE(form.isVisible());
        f.button->Click();
    });
    EXPECT_EQ(f.form->ShowModal(), mrOk);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(f.form->isVisible());

    // Closing a modal form gives Cancel; a custom result comes back as set.
    Form::OnNextModal([](Form& form) { form.Close(); });
    EXPECT_EQ(f.form->ShowModal(), mrCancel);
    Form::OnNextModal([](Form& form) { form.SetModalResult(mrYes); });
    EXPECT_EQ(f.form->ShowModal(), mrYes);
    // Each of the three queued actions ran once, so none is left over for a later ShowModal.
    EXPECT_EQ(Form::PendingModalActions(), 0);
    // Once the form is already showing, ShowModal throws core::Exception; the Close afterwards
    // hides it again.
    f.form->Show();
    EXPECT_THROW(f.form->ShowModal(), core::Exception);
    f.form->Close();
}

TEST_F(Ui, AModalFormShownAgainIsTheActiveWindowWithTheFocus) {
    // A reused dialog: each showing takes the keyboard again.
    SmallForm f;
    // The lambda captures i by reference, but it runs inside the same iteration's ShowModal, so
    // the message shows the current showing.
    for (int i = 0; i < 3; ++i) {
        Form::OnNextModal([&](Form& form) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            EXPECT_EQ(QApplication::activeWindow(), &form) << "showing " << i;
            f.edit2->setFocus();
            EXPECT_TRUE(f.edit2->hasFocus()) << "showing " << i;
            form.SetModalResult(mrOk);
        });
        EXPECT_EQ(f.form->ShowModal(), mrOk);
    }
}

TEST_F(Ui, CreateShowAndDestroyHandlersRunOnceInOrder) {
    std::vector<std::string> events;
    auto* form = new Form();
    form->OnCreate = [&](QObject*) { events.push_back("create"); };
    form->OnShow = [&](QObject*) { events.push_back("show"); };
    form->OnDestroy = [&](QObject*) { events.push_back("destroy"); };
    QPointer<Form> guard(form);
    // Showing twice runs OnShow twice but OnCreate only once; Release does not destroy the form at
    // once, so the QPointer still holds it until Flush runs the deferred deletion.
    form->Show();
    form->Close();
    form->Show();
    form->Release();
    EXPECT_FALSE(guard.isNull());  // still alive until back in the message loop
    uitest::Flush();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(events, (std::vector<std::string>{"create", "show", "show", "destroy"}));
}

TEST_F(Ui, TheApplicationOwnsParentlessWindowsAndAFormOwnsItsChildren) {
    // The count is read before so the check holds whatever other windows exist: only the
    // parentless owner adds one, while the child, though it is still a top-level window, does not.
    const int before = Application::Instance().OwnedCount();
    auto* owner = new Form();
    auto* child = new Form(owner);
    QPointer<Form> childGuard(child);
    bool childDestroyed = false;
    child->OnDestroy = [&](QObject*) { childDestroyed = true; };
    EXPECT_EQ(Application::Instance().OwnedCount(), before + 1);
    EXPECT_TRUE(child->isWindow());
    // Unlike Release, Free destroys at once: the child's QPointer is null and its OnDestroy has
    // run without any Flush.
    owner->Free();
    EXPECT_TRUE(childGuard.isNull());
    EXPECT_TRUE(childDestroyed);
    EXPECT_EQ(Application::Instance().OwnedCount(), before);
}

TEST_F(Ui, KeyPreviewSeesKeysFirstAndCanSwallowOrChangeThem) {
    SmallForm f;
    uitest::ShowActive(*f.form);
    f.edit1->setFocus();
    std::vector<std::string> order;
    f.form->KeyPreview = true;
    // With KeyPreview the form's handlers run before the edit's; 65 is Qt::Key_A, the key code
    // that the 'a' click sends to OnKeyDown.
    f.form->OnKeyDown = [&](QObject*, int& key, unsigned) { order.push_back("form down " + std::to_string(key)); };
    f.edit1->OnKeyDown = [&](QObject*, int& key, unsigned) { order.push_back("edit down " + std::to_string(key)); };
    f.form->OnKeyPress = [&](QObject* sender, char16_t& key) {
        // The form's key-press handler receives the focused edit as sender, not the form.
        EXPECT_EQ(sender, f.edit1);
        order.push_back("form press");
        if (key == u'x')
            key = 0;  // swallowed
        else if (key == u'a')
            key = u'b';  // changed
    };
    f.edit1->OnKeyPress = [&](QObject*, char16_t&) { order.push_back("edit press"); };
    QTest::keyClick(f.edit1, 'a');
    EXPECT_EQ(order, (std::vector<std::string>{"form down 65", "edit down 65", "form press", "edit press"}));
    QTest::keyClick(f.edit1, 'x');
    QTest::keyClick(f.edit1, 'c');
    // Trace: 'a' is changed to 'b', 'x' is set to 0 and dropped, 'c' passes unchanged, so the edit
    // holds "bc".
    EXPECT_EQ(f.edit1->Text(), "bc");
}

TEST_F(Ui, EnterAsTabThroughKeyPreviewAndSelectNext) {
    // The usual data-entry window: Enter moves on like Tab, except in a memo.
    SmallForm f;
    QWidget::setTabOrder(f.edit1, f.edit2);
    QWidget::setTabOrder(f.edit2, f.memo);
    f.form->KeyPreview = true;
    // 13 is the carriage return that Return produces; setting key to 0 swallows it, which is why
    // edit1 stays empty while the focus moves to edit2.
    f.form->OnKeyPress = [&](QObject*, char16_t& key) {
        if (key != 13) return;
        // Returning early for a memo leaves Return to the memo, so it starts a new line: "um" and
        // "dois" end up as two lines.
        if (dynamic_cast<Memo*>(f.form->ActiveControl())) return;
        key = 0;
        f.form->SelectNext();
    };
    uitest::ShowActive(*f.form);
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_Return);
    EXPECT_EQ(f.form->ActiveControl(), f.edit2);
    EXPECT_EQ(f.edit1->Text(), "");
    QTest::keyClick(f.edit2, Qt::Key_Return);
    EXPECT_EQ(f.form->ActiveControl(), f.memo);
    QTest::keyClicks(f.memo, "um");
    QTest::keyClick(f.memo, Qt::Key_Return);
    QTest::keyClicks(f.memo, "dois");
    EXPECT_EQ(f.memo->Lines(), (std::vector<std::string>{"um", "dois"}));
    EXPECT_EQ(f.form->ActiveControl(), f.memo);
}

TEST_F(Ui, ActiveControlNoneRunsTheExitHandling) {
    SmallForm f;
    uitest::ShowActive(*f.form);
    f.edit2->setFocus();
    int enters = 0, exits = 0;
    f.edit1->OnEnter = [&](QObject*) { ++enters; };
    f.edit1->OnExit = [&](QObject*) { ++exits; };
    // The focus starts in edit2, so moving to edit1 runs edit1's OnEnter once; setting nullptr
    // then runs its OnExit and leaves the form with no active control.
    f.form->SetActiveControl(f.edit1);
    EXPECT_EQ(enters, 1);
    f.form->SetActiveControl(nullptr);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(f.form->ActiveControl(), nullptr);
    // Moving on with Tab is an exit too; an error in the exit handler does not stop it.
    DialogRecorder dialogs;
    // This exit handler throws; with no exception handler installed (SetUp cleared it) the error
    // goes to the default box, counted as one dialog, and the focus still leaves edit1.
    f.edit1->OnExit = [&](QObject*) {
        ++exits;
        throw core::Exception("invalid");
    };
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_Tab);
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_NE(f.form->ActiveControl(), f.edit1);
}

TEST_F(Ui, PopupMenuShortcutsActOnlyInsideTheOwner) {
    SmallForm f;
    // The menu is parented to the form but bound only to edit1, so its F3 item fires only while
    // edit1 has the focus.
    auto* menu = new PopupMenu(f.form);
    int searches = 0;
    menu->AddItem("Localizar1", "&Localizar", "F3", [&](QObject*) { ++searches; });
    f.edit1->SetPopupMenu(menu);
    uitest::ShowActive(*f.form);
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_F3);
    EXPECT_EQ(searches, 1);
    f.edit2->setFocus();
    QTest::keyClick(f.edit2, Qt::Key_F3);
    EXPECT_EQ(searches, 1);
    // A disabled item does nothing.
    menu->FindItem("Localizar1")->setEnabled(false);
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_F3);
    EXPECT_EQ(searches, 1);
}

TEST_F(Ui, TheMenuOfTheControlNearestTheFocusWinsASharedShortcut) {
    // The window's menu and the edit's menu both answer Enter: inside the edit its own item
    // runs, elsewhere the window's; a disabled nearer item leaves the key to the window's.
    SmallForm f;
    auto* formMenu = new PopupMenu(f.form);
    auto* editMenu = new PopupMenu(f.form);
    int ok = 0, search = 0;
    formMenu->AddItem("OK1", "OK", "Enter", [&](QObject*) { ++ok; });
    editMenu->AddItem("Localizar1", "Localizar", "Enter", [&](QObject*) { ++search; });
    f.form->SetPopupMenu(formMenu);
    f.edit1->SetPopupMenu(editMenu);
    uitest::ShowActive(*f.form);
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_Return);
    EXPECT_EQ(search, 1);
    EXPECT_EQ(ok, 0);
    f.edit2->setFocus();
    QTest::keyClick(f.edit2, Qt::Key_Return);
    EXPECT_EQ(ok, 1);
    // With the edit's item disabled, Return inside edit1 falls through to the window's OK item: ok
    // becomes 2 and search stays 1.
    editMenu->FindItem("Localizar1")->setEnabled(false);
    f.edit1->setFocus();
    QTest::keyClick(f.edit1, Qt::Key_Return);
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(search, 1);
}

// ---- dialogs, cursor, clipboard, beep ------------------------------------------------

TEST_F(Ui, MessageDialogsAreRecordedAndAnswered) {
    DialogRecorder dialogs;
    // The scripted mrNo comes back from the Yes/No question; the OK-only dialog still returns
    // mrOk, and MessageBox returns IDOK.
    dialogs.Answer(mrNo);
    EXPECT_EQ(Dialogs::MessageDlg("Confirma?", MsgDlgType::Confirmation, mbYesNo), mrNo);
    EXPECT_EQ(Dialogs::MessageDlg("Atenção! O Almoxarifado deve ser informado!.", MsgDlgType::Warning, mbOK), mrOk);
    EXPECT_EQ(Dialogs::MessageBox("Período inválido", ".:: Advertência ::.", MB_OK | MB_ICONWARNING), IDOK);
    ASSERT_EQ(dialogs.Count(), 3);
    const auto& r = dialogs.Requests();
    // MessageDlg takes its caption from the dialog type ("Confirm", "Warning"), while MessageBox
    // keeps the caption it was given.
    EXPECT_EQ(r[0].caption, "Confirm");
    EXPECT_EQ(r[0].buttons, mbYesNo);
    EXPECT_EQ(r[0].type, MsgDlgType::Confirmation);
    EXPECT_EQ(r[1].text, "Atenção! O Almoxarifado deve ser informado!.");
    EXPECT_EQ(r[1].caption, "Warning");
    EXPECT_EQ(r[1].buttons, mbOK);
    EXPECT_EQ(r[2].kind, DialogRequest::Kind::MessageBox);
    EXPECT_EQ(r[2].caption, ".:: Advertência ::.");
    EXPECT_EQ(r[2].type, MsgDlgType::Warning);
    // Standard captions follow the translations.
    ResourceStrings::Set(rs::Warning, "Advertencia");
    Dialogs::MessageDlg("x", MsgDlgType::Warning, mbOK);
    EXPECT_EQ(dialogs.Last().caption, "Advertencia");
    // Reset restores the standard captions so that later tests see "Warning" again.
    ResourceStrings::Reset();
}

TEST_F(Ui, BusyCursorIsRestoredAlsoOnError) {
    EXPECT_FALSE(IsBusy());
    try {
        // BusyCursor sets the wait cursor when it is made and removes it in its destructor, which
        // also runs while the exception unwinds; afterwards no override cursor is left.
        BusyCursor busy;
        EXPECT_TRUE(IsBusy());
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw core::Exception("falhou");
    } catch (const core::Exception&) {
    }
    EXPECT_FALSE(IsBusy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Ui, ClipboardKeepsUnicodeTextAndBeepsAreCounted) {
    // The text mixes accented letters and "\r\n" line ends; GetText must return it byte for byte.
    const std::string text = "****** Mensagem Técnica ******\r\nação\r\n";
    Clipboard::SetText(text);
    EXPECT_EQ(Clipboard::GetText(), text);
    Beep();
    Beep();
    // The count is exactly 2 only because SetUp reset it before this test.
    EXPECT_EQ(BeepCount(), 2);
}

// ---- stored definitions ---------------------------------------------------------------

TEST_F(Ui, DefinitionBuildsControlsAndBindsHandlersByName) {
    Form form;
    int sair = 0, exits = 0, shows = 0;
    // Handlers are registered by name before LoadDefinition because the definition binds its
    // events to them while loading; Sair1Click clicks B_Sair, so each Esc below also raises sair.
    form.Handler("B_SairClick", NotifyEvent([&](QObject*) { ++sair; }));
    form.Handler("Sair1Click", NotifyEvent([&](QObject*) { form.Get<SpeedButton>("B_Sair").Click(); }));
    form.Handler("Edit1Exit", NotifyEvent([&](QObject*) { ++exits; }));
    form.Handler("FormShow", NotifyEvent([&](QObject*) { ++shows; }));
    form.LoadDefinition(std::string(UI_FIXTURES) + "/sample.ui");

    EXPECT_EQ(form.Name(), "F_Sample");
    EXPECT_EQ(form.Caption(), "Amostra");
    EXPECT_TRUE(form.KeyPreview);
    auto& sairButton = form.Get<SpeedButton>("B_Sair");
    EXPECT_EQ(sairButton.Caption(), "&Sair");
    EXPECT_EQ(sairButton.Hint(), "Fechar a janela");
    EXPECT_TRUE(sairButton.font().bold());
    EXPECT_EQ(form.Get<Memo>("Memo1").Lines(), (std::vector<std::string>{"um", "dois"}));
    EXPECT_EQ(form.Get<ComboBox>("Combo1").Text(), "Contendo");
    // A date of 0 is the empty date.
    EXPECT_EQ(form.Get<DateEdit>("Edt_Data").Date(), 0);

    uitest::ShowActive(form);
    EXPECT_EQ(shows, 1);
    // Aligned panels follow the window: the toolbar strip on top, the status strip below.
    EXPECT_EQ(form.Get<Panel>("Panel_ToolBar").geometry(), QRect(0, 0, 400, 37));
    EXPECT_EQ(form.Get<Panel>("Panel1").geometry(), QRect(0, 205, 400, 15));
    form.resize(500, 300);
    uitest::Flush();
    // After the resize to 500 by 300 the status panel follows the new bottom: 300 - 15 = 285, now
    // 500 wide.
    EXPECT_EQ(form.Get<Panel>("Panel1").geometry(), QRect(0, 285, 500, 15));

    QTest::mouseClick(&sairButton, Qt::LeftButton);
    EXPECT_EQ(sair, 1);
    // Esc anywhere in the window: the form's menu performs a click on B_Sair.
    auto& edit = form.Get<Edit>("Edit1");
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(sair, 2);
    // Tab order from <tabstops>; leaving Edit1 runs its bound exit handler.
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(form.ActiveControl(), form.Find<QWidget>("Memo1"));
    EXPECT_EQ(exits, 1);

    // The window is rendered to a PNG under UI_OUTPUT; the test checks only that the file was
    // written.
    EXPECT_TRUE(RenderToPng(&form, std::string(UI_OUTPUT) + "/ui_sample.png"));
}

TEST_F(Ui, DefinitionsLoadFromEmbeddedResources) {
    Form form;
    // Every handler that sample.ui names must exist, even an empty one, or loading fails, as the
    // fault test shows for an unknown handler.
    for (const char* h : {"B_SairClick", "Sair1Click", "Edit1Exit", "FormShow"})
        form.Handler(h, NotifyEvent([](QObject*) {}));
    // The ":/" prefix reads the definition from the program's Qt resources instead of the file
    // system.
    form.LoadDefinition(":/tests/fixtures/sample.ui");
    EXPECT_EQ(form.Caption(), "Amostra");
}

TEST_F(Ui, ALaterDefinitionChangesComponentsByName) {
    Form form;
    form.Handler("B_SairClick", NotifyEvent([](QObject*) {}));
    form.Handler("Sair1Click", NotifyEvent([](QObject*) {}));
    form.Handler("Edit1Exit", NotifyEvent([](QObject*) {}));
    form.Handler("FormShow", NotifyEvent([](QObject*) {}));
    form.LoadDefinition(std::string(UI_FIXTURES) + "/sample.ui");
    // The second definition merges by component name: B_Sair keeps its "&Sair" caption and only
    // gets the new hint, and B_Localiza is new and is made under ToolBar1.
    FormLoader::LoadText(form, R"(<ui version="4.0"><widget class="Form" name="F_Derived">
        <property name="Caption"><string>Derivada</string></property>
        <widget class="ui::Panel" name="Panel_ToolBar">
          <widget class="ui::ToolBar" name="ToolBar1">
            <widget class="ui::SpeedButton" name="B_Sair"><property name="Hint"><string>Fechar a tela</string></property></widget>
            <widget class="ui::SpeedButton" name="B_Localiza"><property name="Caption"><string>&amp;Localizar</string></property></widget>
          </widget>
        </widget></widget></ui>)",
                         "derived.ui");
    EXPECT_EQ(form.Name(), "F_Derived");
    EXPECT_EQ(form.Caption(), "Derivada");
    EXPECT_EQ(form.Get<SpeedButton>("B_Sair").Hint(), "Fechar a tela");
    EXPECT_EQ(form.Get<SpeedButton>("B_Sair").Caption(), "&Sair");
    EXPECT_EQ(form.Get<SpeedButton>("B_Localiza").parentWidget(), form.Find<QWidget>("ToolBar1"));
    // One B_Sair only: the later definition changed the existing button instead of adding a second
    // one.
    EXPECT_EQ(form.findChildren<QWidget*>("B_Sair").size(), 1);

    // A handler registered later under a bound name (a derived window's) is the one that runs.
    int derived = 0;
    form.Handler("B_SairClick", NotifyEvent([&](QObject*) { ++derived; }));
    form.Get<SpeedButton>("B_Sair").Click();
    EXPECT_EQ(derived, 1);
}

TEST_F(Ui, SaveAndPrintDialogsCanBeScripted) {
    SaveDialog save;
    save.Filter = "Excel (*.xlsx)|*.xlsx|PDF (*.pdf)|*.pdf";
    // SetAnswerer returns the previous answerer, which is put back at the end so that other tests
    // get their own dialogs again.
    auto prev = SaveDialog::SetAnswerer([](const SaveDialog& d) -> std::optional<std::string> {
        EXPECT_EQ(d.Filter, "Excel (*.xlsx)|*.xlsx|PDF (*.pdf)|*.pdf");
        return std::string("/tmp/relatorio.xlsx");
    });
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/relatorio.xlsx");
    // An empty optional means cancel: Execute returns false and FileName keeps the earlier answer.
    SaveDialog::SetAnswerer([](const SaveDialog&) { return std::optional<std::string>(); });
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/relatorio.xlsx");
    SaveDialog::SetAnswerer(prev);

    PrintDialog print;
    print.PageNumbers = true;
    // The print answerer takes the dialog by non-const reference, so it can set the page range
    // that Execute then reports.
    auto prevPrint = PrintDialog::SetAnswerer([](PrintDialog& d) {
        d.FromPage = 2;
        d.ToPage = 3;
        return true;
    });
    EXPECT_TRUE(print.Execute());
    EXPECT_EQ(print.FromPage, 2);
    PrintDialog::SetAnswerer(prevPrint);

    // The dialog owns its printer, created on first use and freed with the dialog; it
    // cannot be copied, so no copy can free the printer a second time.
    static_assert(!std::is_copy_constructible_v<PrintDialog> && !std::is_copy_assignable_v<PrintDialog>);
    auto owner = std::make_unique<PrintDialog>();
    // No printer exists until Printer() is first called; reset then frees the dialog together with
    // the printer it made.
    EXPECT_FALSE(owner->HasPrinter());
    owner->Printer().setDocName("Report");
    EXPECT_TRUE(owner->HasPrinter());
    owner.reset();
}

TEST_F(Ui, DefinitionFaultsNameTheFileAndLine) {
    struct Case {
        const char* name;
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {"unknown handler",
         "<ui>\n<widget class=\"Form\" name=\"F\">\n<widget class=\"SpeedButton\" name=\"B\">\n"
         "<property name=\"OnClick\"><cstring>Nada</cstring></property></widget></widget></ui>",
         "bad.ui:4: B.OnClick: Handler 'Nada' not found"},
        {"unknown property",
         "<ui>\n<widget class=\"Form\" name=\"F\">\n<widget class=\"Edit\" name=\"E\">\n"
         "<property name=\"Cor\"><string>x</string></property></widget></widget></ui>",
         "bad.ui:4: E.Cor: unknown property"},
        {"unknown class",
         "<ui>\n<widget class=\"Form\" name=\"F\">\n<widget class=\"Gadget\" name=\"G\"/></widget></ui>",
         "bad.ui:3: unknown class 'Gadget' of G"},
        {"not xml", "<ui><widget", "bad.ui:1: "},
        {"layout", "<ui>\n<widget class=\"Form\" name=\"F\">\n<layout class=\"QVBoxLayout\"/></widget></ui>",
         "bad.ui:3: layouts are not supported"},
        {"missing menu",
         "<ui>\n<widget class=\"Form\" name=\"F\">\n<property "
         "name=\"PopupMenu\"><cstring>P</cstring></property></widget></ui>",
         "bad.ui:3: component 'P' not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        try {
            FormLoader::LoadText(form, c.xml, "bad.ui");
            ADD_FAILURE() << "no error";
        } catch (const core::Exception& e) {
            // rfind with position 0 is true only when the message starts with the expected text;
            // the "not xml" case checks just the "bad.ui:1: " prefix before the parser's own
            // wording.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    Form form;
    // A definition file that cannot be opened fails with core::Exception as well.
    EXPECT_THROW(form.LoadDefinition("/nonexistent/x.ui"), core::Exception);
}

// ---- controls -------------------------------------------------------------------------

TEST_F(Ui, DateEditReadsMaskedInputAndCanBeEmpty) {
    SmallForm f;
    auto* date = new DateEdit(f.form);
    date->setGeometry(10, 170, 122, 21);
    int changes = 0;
    date->OnChange = [&](QObject*) { ++changes; };
    uitest::ShowActive(*f.form);
    // A new DateEdit is empty: date 0 and empty text, and SetDate(0) makes it empty again.
    EXPECT_EQ(date->Date(), 0);
    EXPECT_EQ(date->Text(), "");
    date->SetDate(core::EncodeDate(2024, 3, 15));
    EXPECT_EQ(date->Text(), "15/03/2024");
    date->SetDate(0);
    EXPECT_EQ(date->Date(), 0);
    date->setFocus();
    date->setCursorPosition(0);
    // The eight digits typed from position 0 fill the mask as 31/12/2023.
    QTest::keyClicks(date, "31122023");
    EXPECT_EQ(date->Date(), core::EncodeDate(2023, 12, 31));
    EXPECT_GT(changes, 0);
    // 31/02 does not exist, so the text no longer reads as a date and Date() gives 0.
    date->setText("31/02/2023");  // no such day
    EXPECT_EQ(date->Date(), 0);
    date->SetDate(core::EncodeDate(2024, 1, 10));
    // DropDown makes the calendar and selects the current date; emitting its clicked signal writes
    // the picked day back into the text.
    date->DropDown();
    ASSERT_NE(date->Calendar(), nullptr);
    EXPECT_EQ(date->Calendar()->selectedDate(), QDate(2024, 1, 10));
    date->Calendar()->setSelectedDate(QDate(2024, 1, 20));
    emit date->Calendar()->clicked(QDate(2024, 1, 20));
    EXPECT_EQ(date->Text(), "20/01/2024");
}

TEST_F(Ui, CheckBoxClickRunsOnClickUnlessSetSilently) {
    SmallForm f;
    auto* check = new CheckBox(f.form);
    int clicks = 0;
    check->OnClick = [&](QObject*) { ++clicks; };
    uitest::ShowActive(*f.form);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(clicks, 1);
    // Setting the state in code runs OnClick too (clicks goes to 2); passing false as the second
    // argument changes the state without running it.
    check->SetChecked(false);
    EXPECT_EQ(clicks, 2);
    check->SetChecked(true, false);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(check->Checked());
}

TEST_F(Ui, MemoAddLineFollowsItsLines) {
    SmallForm f;
    struct Caso {
        const char* antes;
        std::vector<std::string> depois;
    };
    // A single trailing newline ends the last line instead of adding an empty one, so "3\n" gives
    // "3","7"; "3\n\n" keeps one empty line between.
    const Caso casos[] = {{"", {"7"}}, {"3", {"3", "7"}}, {"3\n", {"3", "7"}}, {"3\n\n", {"3", "", "7"}}};
    for (const Caso& c : casos) {
        // A new memo each case starts with its own text; each one is parented to the form and goes
        // with it.
        auto* memo = new Memo(f.form);
        memo->setPlainText(c.antes);
        memo->AddLine("7");
        EXPECT_EQ(memo->Lines(), c.depois) << c.antes;
    }
}
