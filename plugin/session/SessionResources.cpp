#include "session/SessionResources.h"

#include <QtCore/qglobal.h>

// At namespace scope: the macro declares the registration function of the global namespace.
static bool Register() {
    Q_INIT_RESOURCE(session);
    return true;
}

void InitSessionResources() {
    static const bool registered = Register();
    (void)registered;
}
