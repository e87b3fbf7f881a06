#pragma once
// Registers the balance sheet window's definition and layout embedded under ":/report/".
// The plug-in starts when it is loaded, before the static initialisers of its units (which
// would register them) have run, so the window calls this before loading either. Registers
// once; cheap afterwards.
void InitReportResources();
