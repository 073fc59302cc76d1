#include "sim_library_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

#include "simcore/recorder.h"

namespace zelksim {
namespace {

// The ulva stand-in, which the build puts beside this test program.
std::string ulvaPath() { return executableDirectory() + "/" + ZELK_TEST_ULVA_FILE_NAME; }

TEST(LibraryLoader, OpensALibraryAndCallsItsFunction) {
  // A library may be closed only once nothing made by it is left, and Ulva
  // keeps state it never destroys once called (the module may call it while
  // statics are torn down at exit). So the library stays open for the rest of
  // the process, as it does in the simulator.
  static LibraryLoader* const kept = new LibraryLoader;
  LibraryLoader& loader = *kept;
  ASSERT_TRUE(loader.open(ulvaPath())) << loader.error();
  EXPECT_TRUE(loader.isOpen());
  auto* initialise = loader.function<int()>("ulva_initialise");
  ASSERT_NE(initialise, nullptr) << loader.error();

  // The loaded library records through this process's one recorder.
  simcore::RecordCapture capture;
  EXPECT_EQ(initialise(), 0);
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"ulva initialise"});
}

TEST(LibraryLoader, MissingLibraryFailsWithAnErrorNamingIt) {
  LibraryLoader loader;
  const std::string path = executableDirectory() + "/no-such-library.dll";
  EXPECT_FALSE(loader.open(path));
  EXPECT_FALSE(loader.isOpen());
  EXPECT_NE(loader.error().find(path), std::string::npos) << loader.error();
  EXPECT_GT(loader.error().size(), ("cannot load " + path + ": ").size()) << "no reason given";
}

TEST(LibraryLoader, MissingSymbolFailsWithAnErrorNamingIt) {
  LibraryLoader loader;
  ASSERT_TRUE(loader.open(ulvaPath())) << loader.error();
  EXPECT_EQ(loader.symbol("ulva_no_such_function"), nullptr);
  EXPECT_NE(loader.error().find("ulva_no_such_function"), std::string::npos) << loader.error();
  EXPECT_NE(loader.symbol("ulva_uninitialise"), nullptr) << loader.error();
  EXPECT_EQ(loader.error(), "") << "a success clears the last error";
}

TEST(LibraryLoader, LookUpWithoutALibraryFails) {
  LibraryLoader loader;
  EXPECT_EQ(loader.symbol("ulva_initialise"), nullptr);
  EXPECT_EQ(loader.error(), "cannot look up ulva_initialise: no library is open");
  ASSERT_TRUE(loader.open(ulvaPath())) << loader.error();
  loader.close();
  EXPECT_FALSE(loader.isOpen());
  EXPECT_EQ(loader.symbol("ulva_initialise"), nullptr);
}

TEST(ModulePath, IsTheModuleFileBesideTheProgram) {
  const std::string directory = executableDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_TRUE(std::ifstream(ulvaPath()).good()) << directory << " is not the program's folder";

#ifdef _WIN32
  EXPECT_EQ(moduleFileName(), "zelk.dll");
  EXPECT_EQ(defaultModulePath(), directory + "\\zelk.dll");
#else
  EXPECT_EQ(moduleFileName(), "libzelk.so");
  EXPECT_EQ(defaultModulePath(), directory + "/libzelk.so");
#endif
}

TEST(EndProcessNowDeathTest, EndsWithTheStatusAfterWritingWhatWasWritten) {
  EXPECT_EXIT(
      {
        std::cerr << "last words";
        endProcessNow(3);
      },
      ::testing::ExitedWithCode(3), "last words");
}

}  // namespace
}  // namespace zelksim
