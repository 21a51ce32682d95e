/*
 * Builds the texts for the core's Error. One helper words a field index beyond a row's fields. The
 * other gives the program's own translated wording for the errno values met with files and
 * folders, and falls back to the C library's strerror for any other number.
 */
#include "shell/error.h"
#include "shell/texts.h"

#include <cerrno>
#include <cstring>

namespace zunel {

Error listIndexError(qsizetype index) {
    // The index is put into the text's one placeholder, so the message shows the number that was
    // out of range.
    return Error(texts::tr("List index out of bounds (%1)").arg(index));
}

QString systemErrorText(int errnum) {
    // Said by the program itself, so a Polish message does not end in English; the wording is ours.
    switch (errnum) {
    case ENOENT:
        return texts::tr("There is no such file or folder.");
    case EACCES:
    // EACCES and EPERM fall through to one text, since a user cannot tell them apart.
    case EPERM:
        return texts::tr("Access is denied.");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return texts::tr("Disk full");
    case EROFS:
        return texts::tr("The disk is read-only.");
    case EISDIR:
        return texts::tr("It is a folder.");
    case ENOTDIR:
        return texts::tr("A part of the path is not a folder.");
    case EEXIST:
        return texts::tr("A file of that name already exists.");
    case EIO:
        return texts::tr("The disk could not be read or written (input/output error).");
    case ENAMETOOLONG:
        return texts::tr("The name is too long.");
#ifdef ELOOP
    case ELOOP:
        return texts::tr("The path has too many links.");
#endif
    case EMFILE:
    case ENFILE:
        return texts::tr("Too many files are open.");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return texts::tr("The file is in use.");
    case EFBIG:
        return texts::tr("The file is too large.");
    case ENXIO:
    case ENODEV:
        return texts::tr("There is no such device.");
    case ENOMEM:
        return texts::tr("There is not enough memory.");
    case EXDEV:
        return texts::tr("The file cannot be moved to another disk this way.");
    default:
        // The system's text comes in the local 8-bit encoding and is converted from it, so for
        // these numbers the wording stays in the system's language.
        return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

} // namespace zunel
