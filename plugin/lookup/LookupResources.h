#pragma once
// Registers the lookups' embedded window definitions and pictures (":/lookup/..."). The
// windows are created at load, before the static initialisers of the plug-in's units have
// run, so each constructor registers them itself; registering again is harmless.
void InitLookupResources();
