/*
 * Wraps the system's dynamic loader in a few helpers, written once for Windows and once for POSIX
 * with the same signatures, and builds the class and the path functions on them. A loader holds at
 * most one handle: opening closes the earlier one first, and a lookup needs an open one. The
 * helpers hand a failure text back through a parameter, and the class puts the path or symbol name
 * in front of it. The path functions start from the running program's own file and derive the
 * module library's default place from that.
 */
#include "sim_library_loader.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace zelksim {
namespace {

#ifdef _WIN32

const char kSeparator = '\\';

// The system's text for an error code, without the trailing line break.
std::string systemErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  // When the system has no text for the code, the number is reported instead; text is then still
  // null, which LocalFree accepts.
  std::string message = length > 0 ? std::string(text, length) : "system error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

void* openLibrary(const std::string& path, std::string& error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) error = systemErrorText(GetLastError());
  return reinterpret_cast<void*>(module);
}

void closeLibrary(void* handle) { FreeLibrary(reinterpret_cast<HMODULE>(handle)); }

[[noreturn]] void endNow(int status) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  // TerminateProcess is not declared as never returning, so this call keeps the [[noreturn]]
  // promise for the compiler.
  std::_Exit(status);  // not reached
}

void* findSymbol(void* handle, const std::string& name, std::string& error) {
  FARPROC address = GetProcAddress(reinterpret_cast<HMODULE>(handle), name.c_str());
  if (address == nullptr) error = systemErrorText(GetLastError());
  return reinterpret_cast<void*>(address);
}

std::string ownPath() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A length equal to the buffer's size means a cut path: 260 characters are not enough, so the
    // buffer grows to 520 and the system is asked again.
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);  // the path was cut short
  }
}

#else

const char kSeparator = '/';

std::string lastLoaderError() {
  // dlerror() also clears the error it returns, so it is called once and its result kept.
  const char* text = dlerror();
  return text != nullptr ? text : "unknown error";
}

void* openLibrary(const std::string& path, std::string& error) {
  // Every reference resolved now, so that a missing dependency shows here;
  // the library's symbols stay its own.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) error = lastLoaderError();
  return handle;
}

void closeLibrary(void* handle) { dlclose(handle); }

[[noreturn]] void endNow(int status) { std::_Exit(status); }

void* findSymbol(void* handle, const std::string& name, std::string& error) {
  dlerror();  // clears an earlier error
  void* address = dlsym(handle, name.c_str());
  // A symbol can have a null address without any error; the text is then "unknown error" instead
  // of a stale message.
  if (address == nullptr) error = lastLoaderError();
  return address;
}

std::string ownPath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
    buffer.resize(buffer.size() * 2);  // the path was cut short
  }
}

#endif

}  // namespace

LibraryLoader::~LibraryLoader() { close(); }

bool LibraryLoader::open(const std::string& path) {
  // Closed before loading, so after a failed open no library is open.
  close();
  std::string why;
  mHandle = openLibrary(path, why);
  if (mHandle == nullptr) {
    mError = "cannot load " + path + ": " + why;
    return false;
  }
  mError.clear();
  return true;
}

void LibraryLoader::close() {
  if (mHandle == nullptr) return;
  closeLibrary(mHandle);
  mHandle = nullptr;
}

void* LibraryLoader::symbol(const std::string& name) {
  if (mHandle == nullptr) {
    mError = "cannot look up " + name + ": no library is open";
    return nullptr;
  }
  std::string why;
  void* address = findSymbol(mHandle, name, why);
  if (address == nullptr) {
    mError = "cannot look up " + name + ": " + why;
    return nullptr;
  }
  mError.clear();
  return address;
}

std::string executablePath() { return ownPath(); }

std::string executableDirectory() {
  const std::string path = executablePath();
  const std::string::size_type end = path.find_last_of("/\\");
  return end == std::string::npos ? std::string() : path.substr(0, end);
}

std::string moduleFileName() { return ZELK_MODULE_FILE_NAME; }

std::string defaultModulePath() {
  const std::string directory = executableDirectory();
  const std::string beside = (directory.empty() ? std::string(".") : directory) + kSeparator + moduleFileName();
#ifndef _WIN32
  // An installed tree keeps the programs in bin/ and the libraries in lib/.
  const std::string installed = directory + "/../lib/" + moduleFileName();
  // For a program in /opt/zelk/bin the second candidate lies in /opt/zelk/bin/../lib/. With an
  // unknown directory it would start at the file system's root, so it is not tried. When neither
  // file exists, the path beside the program is returned.
  if (access(beside.c_str(), F_OK) != 0 && !directory.empty() && access(installed.c_str(), F_OK) == 0) {
    return installed;
  }
#endif
  return beside;
}

// endNow() flushes nothing, so buffers are emptied here: the C++ streams first, since they may
// pass their text on to C's, then all C output streams. A std::ofstream still open is not covered
// and must be flushed by its owner.
void endProcessNow(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  endNow(status);
}

}  // namespace zelksim
