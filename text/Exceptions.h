#pragma once

#include <stdexcept>
#include <string>

namespace brenmar {

// The error classes that the core raises, and their base, which every error the program shows
// derives from. They live with the core so that it stands without the platform layer.
// Messages are UTF-8 display text: they name file system paths, which are UTF-8 on Linux, and
// are shown by the toolkit as they are.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// Silent: the error display shows nothing for it.
class EAbort : public Exception {
  public:
    EAbort() : Exception("Operation aborted") {}
};

class EFOpenError : public Exception {
  public:
    explicit EFOpenError(const std::string& path)
        : Exception("ファイル " + path + " は開けません") {}
};

class EFCreateError : public Exception {
  public:
    explicit EFCreateError(const std::string& path)
        : Exception("ファイル " + path + " を作成できません") {}
};

class EReadError : public Exception {
  public:
    EReadError() : Exception("ストリームからの読み込みエラー") {}
};

class EWriteError : public Exception {
  public:
    EWriteError() : Exception("ストリームへの書き込みエラー") {}
};

class EStringListError : public Exception {
    using Exception::Exception;
};

} // namespace brenmar
