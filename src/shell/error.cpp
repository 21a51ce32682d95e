#include "shell/error.h"

namespace zunel {

Error listIndexError(qsizetype index) {
    return Error(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace zunel
