#pragma once
// The plug-in's life cycle behind its three exports (Exports.cpp): start-up at load, the
// hand-over of the host's connection, the report window and the shutdown. Kept apart
// from the exports so that in-process tests can drive it and replace the local clock.
#include <functional>

#include "core/DateTime.h"
#include "data/DbTypes.h"

class QWidget;

namespace ui {
class Form;
}

// Start-up: the library-wide objects in their fixed order (each owned by the library's
// application object, none shown), then the short date format "dd/mm/yyyy". Runs once;
// a second call after LibExit starts the library again (tests).
void LibInit();

// Runs LibInit when the library was loaded and not started yet (never after LibExit).
// A failing start-up propagates and is tried again on the next call.
void LibStartOnce();

// DBSync: adopts the host's connection, takes over the host's parameter rows as the
// parameter list of Database1 and sets the active language from LANGUAGE. Throws when the
// library is not started, when the engine refuses the handle, or on a database error.
void LibDBSync(db::DbHandle hostHandle);

// Ex_F_RBalancoPatrimonialFinanceiro: creates a new report window and shows it.
void LibShowBalancoPatrimonialFinanceiro(bool modal);

// LibExit: destroys the library-wide objects in order and finalises the GUI layer.
// Safe to call twice; every other call afterwards fails with "Library not initialised".
void LibExit_();

// At unload: destroys what the application object still owns (LibExit first when the
// host did not call it). Never throws.
void LibUnload() noexcept;

// True between LibInit and LibExit.
bool LibInitialised();

// Shows a report window. Reads the server clock in both modes. Modal: refuses with a
// warning when server and local clock differ by more than 0.125 day in either direction,
// otherwise shows the window until the user closes it; destroys the window in both cases.
// Non-modal: shows the window and returns; the window lives on.
void ShowReportForm(ui::Form* form, bool modal);

// True when the server clock and the local clock differ by more than 0.125 day
// (three hours) in either direction; exactly 0.125 is not too far.
bool ClocksTooFarApart(core::TDateTime server, core::TDateTime local);

// The local clock ShowReportForm compares with (core::Now by default). Tests replace it;
// an empty function restores the default.
void SetLocalClock(std::function<core::TDateTime()> clock);
