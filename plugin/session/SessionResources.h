#pragma once
// Registers the window definitions and pictures embedded under ":/session/" (the error
// window and the inconsistency listing). Windows created at load call it before loading a
// definition: the static initialisers that would register them run after the start-up.
void InitSessionResources();
