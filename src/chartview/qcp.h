#pragma once

// The chart library's header uses Qt's lower-case keywords, which this project switches off so
// that names like "emit" stay free. Lend them for this one include only.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#define emit Q_EMIT
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef signals
#undef slots
#undef emit
#undef foreach
