#include "shell/error.h"
#include "shell/texts.h"

namespace zunel {

Error listIndexError(qsizetype index) {
    return Error(texts::tr("List index out of bounds (%1)").arg(index));
}

} // namespace zunel
