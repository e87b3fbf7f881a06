/*
 * Registers with Qt the resource collection compiled under the name lookup.
 */
#include "lookup/LookupResources.h"

#include <QtCore/qglobal.h>

void InitLookupResources() { Q_INIT_RESOURCE(lookup); }
