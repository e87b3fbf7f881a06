#include "FrameworkResources.h"

#include <QtCore/qglobal.h>

// At namespace scope: the macro declares the registration function of the global namespace.
static bool Register() {
    Q_INIT_RESOURCE(framework);
    return true;
}

void InitFrameworkResources() {
    static const bool registered = Register();
    (void)registered;
}
