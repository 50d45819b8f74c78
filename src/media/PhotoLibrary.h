#pragma once

#include "storage/StoredFile.h"

#include <QCoroTask>
#include <QString>

#include <exception>

// Why an image could not be added to the photo library.
class PhotoLibraryError : public std::exception
{
public:
    enum class Kind {
        // The library's folder cannot be made or written to: the desktop's form of a refused
        // permission.
        Denied,
        // The blob could not be read.
        Unreadable,
    };

    explicit PhotoLibraryError(Kind kind) : kind(kind) {}

    Kind kind;

    const char *what() const noexcept override
    {
        return kind == Kind::Denied ? "photo library denied" : "image unreadable";
    }
};

// The desktop's photo library: the "Tovanir Chat" folder inside the user's Pictures folder.
namespace PhotoLibrary {

// The folder saved images go to; empty when the desktop names no Pictures folder.
QString folder();

// Adds the blob's file to the library as it is (JPEG or PNG, byte for byte) under the blob's
// own name, so saving the same image twice leaves one file. Copies on a worker thread; throws
// PhotoLibraryError.
QCoro::Task<> save(StoredFile file);

} // namespace PhotoLibrary
