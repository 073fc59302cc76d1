#pragma once
// Loads a shared library at run time and looks up its symbols: how the
// simulator, as module host, reaches the module. With the process
// starting of program/sim_child_process.cpp, the only file of the simulator
// that knows the operating system (dlopen on POSIX, LoadLibrary on Windows).
//
// Thread use: one LibraryLoader is used by one thread at a time.

#include <string>

namespace zelksim {

class LibraryLoader {
public:
  LibraryLoader() = default;
  // Closes the library: only once nothing made by it is left.
  ~LibraryLoader();
  LibraryLoader(const LibraryLoader&) = delete;
  LibraryLoader& operator=(const LibraryLoader&) = delete;

  // Opens the library at the path, closing the one open before. False, with
  // error() telling why, when it cannot be loaded.
  bool open(const std::string& path);
  bool isOpen() const { return mHandle != nullptr; }
  void close();

  // The address of the named symbol of the open library, or nullptr with
  // error() telling why.
  void* symbol(const std::string& name);

  // A function of the open library, by its undecorated name: Function is the
  // function type, e.g. function<int()>("ulva_initialise").
  template <class Function>
  Function* function(const std::string& name) {
    return reinterpret_cast<Function*>(symbol(name));
  }

  // Why the last open() or symbol() failed.
  const std::string& error() const { return mError; }

private:
  void* mHandle = nullptr;
  std::string mError;
};

// The running program's file; empty when the system does not tell.
std::string executablePath();

// The folder of the running program, without a trailing separator; empty when
// the system does not tell.
std::string executableDirectory();

// The module library's file name on this system: libzelk.so or zelk.dll.
std::string moduleFileName();

// The module library beside the running program (the simulator's default);
// on POSIX systems, where none is beside it, the one in ../lib, as an
// installed tree has it.
std::string defaultModulePath();

// Flushes the standard streams and ends the process at once with the status,
// as a host process ends: no destructor runs, not even the libraries'. (On
// Windows std::_Exit would still run every DLL's teardown, after the other
// threads were killed wherever they were, and that can hang.)
[[noreturn]] void endProcessNow(int status);

}  // namespace zelksim
