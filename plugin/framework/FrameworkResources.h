#pragma once
// Registers the window definitions and glyphs embedded under ":/framework/". The plug-in
// starts when it is loaded, before the static initialisers of its units (which would
// register them) have run, so every window of the framework calls this before loading a
// definition. Registers once; cheap afterwards.
void InitFrameworkResources();
