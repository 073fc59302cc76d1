// The fenrow registry: typed accessors behind text getters and setters, the
// first registration of a key kept, exact key lookup with contract failures
// for absent keys, entries that keep their accessor object alive until the
// registry is emptied, and one recursive mutex held around every entry call
// and let go on every way out.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fenrowi/fenrow.h"
#include "pell/capture.h"
#include "pelltest/report_matchers.h"
#include "threadsafety/cond_var.h"
#include "threadsafety/mutex.h"
#include "tovi/to_string.h"
#include "tovi/types.h"

namespace {

using pelltest::InComponent;
using pelltest::IsFatal;
using ::testing::AllOf;

// An accessor object with one getter and setter per value type; each setter
// records what it received.
class Accessor {
public:
  // The getters return the public fields, which tests assign directly, while the setters only
  // append to received. A set therefore never changes what a later get returns.
  std::int32_t integer() const { return mInteger; }
  void setInteger(std::int32_t value) { received.push_back("integer " + std::to_string(value)); }
  bool flag() const { return mFlag; }
  // The noexcept matters here: since C++17 it is part of the function's type, so registering this
  // setter also covers that form of member pointer.
  void setFlag(bool value) noexcept { received.push_back(std::string("flag ") + (value ? "true" : "false")); }
  const std::string& text() const { return mText; }
  void setText(const std::string& value) { received.push_back("text [" + value + "]"); }
  // Deliberately not const, unlike the other getters, so registration is exercised with both kinds
  // of member function.
  tovi::CleanMode mode() { return mMode; }
  void setMode(tovi::CleanMode value) {
    // The cast lets a value without a named enumerator be recorded too: the text " 9x" ends up as
    // "mode 9".
    received.push_back("mode " + std::to_string(static_cast<std::int32_t>(value)));
  }

  std::int32_t mInteger = 0;
  bool mFlag = false;
  std::string mText;
  tovi::CleanMode mMode = tovi::CleanMode::CleanModeA;
  std::vector<std::string> received;
};

enum class Type { Integer, Boolean, Text, CleanMode };

// The member pointers differ in type from one value type to the next and cannot share a table
// column. The case tables carry a Type instead, and this switch turns it into the matching
// registration call.
void registerTyped(const std::string& key, const std::shared_ptr<Accessor>& accessor, Type type) {
  switch (type) {
    case Type::Integer:
      fenrow::registerAccessors(key, accessor, &Accessor::integer, &Accessor::setInteger);
      break;
    case Type::Boolean:
      fenrow::registerAccessors(key, accessor, &Accessor::flag, &Accessor::setFlag);
      break;
    case Type::Text:
      fenrow::registerAccessors(key, accessor, &Accessor::text, &Accessor::setText);
      break;
    case Type::CleanMode:
      fenrow::registerAccessors(key, accessor, &Accessor::mode, &Accessor::setMode);
      break;
  }
}

// The registry is reached through free functions and outlives a single test, so it is emptied on
// both sides. Clearing in the constructor gives a test an empty start; clearing in the destructor
// body drops the entries' shares while mCapture and mAccessor still exist.
class FenrowRegistry : public ::testing::Test {
protected:
  FenrowRegistry() { fenrow::clear(); }
  ~FenrowRegistry() override { fenrow::clear(); }

  pell::Capture mCapture{0};
  std::shared_ptr<Accessor> mAccessor = std::make_shared<Accessor>();
};

// ---- value texts -------------------------------------------------------------

struct ReadCase {
  const char* name;
  Type type;
  // A plain function pointer is enough because the lambdas in the table capture nothing. It sets
  // the field that the getter of the case's type returns.
  void (*prepare)(Accessor&);
  const char* text;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

// The bounds of the 32-bit range, a seven-digit number and a mode outside the enumeration pin the
// output format: plain decimal digits, a minus sign where needed, no grouping and no range check
// on the mode. Booleans become "1" and "0", and text keeps its blanks.
const ReadCase kReadCases[] = {
    {"IntegerZero", Type::Integer, [](Accessor& a) { a.mInteger = 0; }, "0"},
    {"IntegerNegative", Type::Integer, [](Accessor& a) { a.mInteger = -42; }, "-42"},
    {"IntegerLargest", Type::Integer, [](Accessor& a) { a.mInteger = std::numeric_limits<std::int32_t>::max(); },
     "2147483647"},
    {"IntegerSmallest", Type::Integer, [](Accessor& a) { a.mInteger = std::numeric_limits<std::int32_t>::min(); },
     "-2147483648"},
    {"IntegerNoGrouping", Type::Integer, [](Accessor& a) { a.mInteger = 1234567; }, "1234567"},
    {"BooleanTrue", Type::Boolean, [](Accessor& a) { a.mFlag = true; }, "1"},
    {"BooleanFalse", Type::Boolean, [](Accessor& a) { a.mFlag = false; }, "0"},
    {"TextUnchanged", Type::Text, [](Accessor& a) { a.mText = " two words "; }, " two words "},
    {"TextEmpty", Type::Text, [](Accessor& a) { a.mText.clear(); }, ""},
    {"CleanModeDecimal", Type::CleanMode, [](Accessor& a) { a.mMode = tovi::CleanMode::CleanModeC; }, "2"},
    {"CleanModeOutsideTheNamedValues", Type::CleanMode, [](Accessor& a) { a.mMode = static_cast<tovi::CleanMode>(-7); },
     "-7"},
};

class FenrowRead : public FenrowRegistry, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FenrowRead, GetterTurnsTheValueIntoText) {
  registerTyped("method:/k", mAccessor, GetParam().type);
  // The field is set after registration, so the expected text appears only if the getter is called
  // at the time of the read. A value taken at registration would give "0" instead of "-42".
  GetParam().prepare(*mAccessor);
  EXPECT_EQ(fenrow::get("method:/k"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Types, FenrowRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

struct WriteCase {
  const char* name;
  Type type;
  const char* text;
  const char* received;  // what the setter got; nullptr: not called, a diagnostic instead
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

// Numbers skip leading blanks and stop at the first character that does not belong to them, so "
// 12abc" gives 12. One step beyond either 32-bit bound is rejected. Booleans accept just the
// numbers 0 and 1, not words. Text takes the first blank-separated word, and a blank text is still
// delivered, as the empty word. The mode 4294967296 is 2^32, which would turn into 0 if it were
// cut to 32 bits instead of rejected.
const WriteCase kWriteCases[] = {
    {"IntegerPlain", Type::Integer, "7", "integer 7"},
    {"IntegerLeadingBlanksAndTrailingLetters", Type::Integer, "  12abc", "integer 12"},
    {"IntegerSigned", Type::Integer, "-2147483648", "integer -2147483648"},
    {"IntegerLargest", Type::Integer, "+2147483647", "integer 2147483647"},
    {"IntegerTooLarge", Type::Integer, "2147483648", nullptr},
    {"IntegerTooSmall", Type::Integer, "-2147483649", nullptr},
    {"IntegerNoNumber", Type::Integer, "abc", nullptr},
    {"IntegerEmpty", Type::Integer, "", nullptr},
    {"IntegerBlank", Type::Integer, " \t", nullptr},
    {"BooleanOne", Type::Boolean, "1", "flag true"},
    {"BooleanZero", Type::Boolean, "0", "flag false"},
    {"BooleanOneAmongBlanks", Type::Boolean, " 1 ", "flag true"},
    {"BooleanTwo", Type::Boolean, "2", nullptr},
    {"BooleanMinusOne", Type::Boolean, "-1", nullptr},
    {"BooleanWord", Type::Boolean, "true", nullptr},
    {"BooleanEmpty", Type::Boolean, "", nullptr},
    {"TextFirstWord", Type::Text, " true false", "text [true]"},
    {"TextTabSeparated", Type::Text, "a\tb", "text [a]"},
    {"TextEmptyGivesTheEmptyWord", Type::Text, "", "text []"},
    {"TextBlankGivesTheEmptyWord", Type::Text, "   ", "text []"},
    {"CleanModeDecimal", Type::CleanMode, "1", "mode 1"},
    {"CleanModeOutsideTheNamedValues", Type::CleanMode, " 9x", "mode 9"},
    {"CleanModeNoNumber", Type::CleanMode, "B", nullptr},
    {"CleanModeTooLarge", Type::CleanMode, "4294967296", nullptr},
};

class FenrowWrite : public FenrowRegistry, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(FenrowWrite, SetterReadsTheValueFromTheTextOrReportsIt) {
  registerTyped("method:/k", mAccessor, GetParam().type);
  // Nothing is caught here: an unreadable value is reported as a diagnostic and set returns
  // normally, unlike an absent key, which throws.
  fenrow::set("method:/k", GetParam().text);

  if (GetParam().received != nullptr) {
    // Comparing the whole vector also proves that the setter ran exactly once.
    EXPECT_EQ(mAccessor->received, std::vector<std::string>{GetParam().received});
    EXPECT_TRUE(mCapture.diags().empty());
  } else {
    EXPECT_TRUE(mAccessor->received.empty());
    const auto diags = mCapture.diags();
    // An assertion rather than an expectation, because the next check indexes the first element.
    ASSERT_EQ(diags.size(), 1u);
    // The message quotes the text as it was passed in, blanks included, so the blank case expects
    // a space and a tab between the brackets.
    EXPECT_THAT(diags[0],
                AllOf(IsFatal(11504, std::string("Invalid value [") + GetParam().text + "] for key [method:/k]"),
                      InComponent("ZELK")));
  }
}

// The name field becomes part of the test's name, so it must be unique within the table and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Types, FenrowWrite, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& p) { return std::string(p.param.name); });

// A global locale that groups digits in threes with a comma, as a host
// program may set one for its own output; restored when the test ends.
class GroupedDigits : public std::numpunct<char> {
protected:
  char do_thousands_sep() const override { return ','; }
  // The string holds one character of value 3, not the digit '3'. The last group size repeats, so
  // a stream following this locale would print 1234567 as 1,234,567.
  std::string do_grouping() const override { return "\3"; }
};

// Restoring in the destructor covers an early return from a failed assertion as well as an
// exception. Copies are ruled out because a second destructor would set the global locale again at
// some later time.
class GlobalLocale {
public:
  // std::locale::global installs the new locale and returns the one it replaces, so a single call
  // both saves and switches.
  explicit GlobalLocale(const std::locale& locale) : mPrevious(std::locale::global(locale)) {}
  ~GlobalLocale() { std::locale::global(mPrevious); }
  GlobalLocale(const GlobalLocale&) = delete;
  GlobalLocale& operator=(const GlobalLocale&) = delete;

private:
  std::locale mPrevious;
};

TEST_F(FenrowRegistry, ValueTextsDoNotFollowTheGlobalLocale) {
  // The locale takes ownership of the facet created with new and deletes it with its last copy, so
  // no delete appears here.
  const GlobalLocale grouped(std::locale(std::locale::classic(), new GroupedDigits));
  mAccessor->mInteger = 1234567;
  // Four digits are the fewest at which grouping shows: a conversion that followed the global
  // locale would give "1,000".
  mAccessor->mMode = static_cast<tovi::CleanMode>(1000);
  registerTyped("method:/i", mAccessor, Type::Integer);
  registerTyped("method:/m", mAccessor, Type::CleanMode);

  EXPECT_EQ(fenrow::get("method:/i"), "1234567");
  EXPECT_EQ(fenrow::get("method:/m"), "1000");
  // The comma ends the number, so 1 arrives. A reading that honoured the grouping would deliver
  // 1234.
  fenrow::set("method:/i", "1,234");
  fenrow::set("method:/m", "2,000");
  EXPECT_EQ(mAccessor->received, (std::vector<std::string>{"integer 1", "mode 2"}));
}

// ---- registration and lookup ------------------------------------------------

TEST_F(FenrowRegistry, GetterAloneIsReadableButNotWritable) {
  mAccessor->mInteger = 5;
  fenrow::registerGetter("method:/r", mAccessor, &Accessor::integer);

  EXPECT_EQ(fenrow::get("method:/r"), "5");
  EXPECT_EQ(fenrow::readableKeys(), std::vector<std::string>{"method:/r"});
  EXPECT_TRUE(fenrow::writableKeys().empty());
  // Written as try and catch rather than EXPECT_THROW so that the message can be checked. It names
  // the setter mapping, which shows that the lookup failed there even though the same key has a
  // getter.
  try {
    fenrow::set("method:/r", "6");
    ADD_FAILURE() << "a key without a setter was written";
  } catch (const ContractViolation& e) {
    EXPECT_STREQ(e.what(), "key not found: method:/r: [it != setterMapping.end()]");
  }
  EXPECT_TRUE(mAccessor->received.empty());
}

TEST_F(FenrowRegistry, SetterAloneIsWritableButNotReadable) {
  fenrow::registerSetter("method:/w", mAccessor, &Accessor::setInteger);

  fenrow::set("method:/w", "6");
  EXPECT_EQ(mAccessor->received, std::vector<std::string>{"integer 6"});
  EXPECT_THROW(fenrow::get("method:/w"), ContractViolation);
}

TEST_F(FenrowRegistry, FirstRegistrationOfAKeyStays) {
  auto second = std::make_shared<Accessor>();
  mAccessor->mInteger = 1;
  second->mInteger = 2;
  fenrow::registerAccessors("method:/k", mAccessor, &Accessor::integer, &Accessor::setInteger);
  fenrow::registerAccessors("method:/k", second, &Accessor::integer, &Accessor::setInteger);
  // The three registrations would give different answers: the first reads "1", the second would
  // read "2", and this one, a getter of another value type, would read "0".
  fenrow::registerGetter("method:/k", second, &Accessor::flag);

  EXPECT_EQ(fenrow::get("method:/k"), "1");
  fenrow::set("method:/k", "3");
  EXPECT_EQ(mAccessor->received, std::vector<std::string>{"integer 3"});
  EXPECT_TRUE(second->received.empty());
  // The dropped entries hold no reference.
  EXPECT_EQ(second.use_count(), 1);
}

struct AbsentKeyCase {
  const char* name;
  const char* lookedUp;
};

std::ostream& operator<<(std::ostream& out, const AbsentKeyCase& c) { return out << c.name; }

// Keys are compared as exact byte strings: "method:/a#Key" is registered.
const AbsentKeyCase kAbsentKeys[] = {
    {"Unknown", "method:/b#Key"},        {"OtherCase", "method:/a#key"}, {"LeadingBlank", " method:/a#Key"},
    {"TrailingBlank", "method:/a#Key "}, {"Prefix", "method:/a#Ke"},     {"Empty", ""},
};

class FenrowAbsentKey : public FenrowRegistry, public ::testing::WithParamInterface<AbsentKeyCase> {};

TEST_P(FenrowAbsentKey, GetAndSetAreContractFailuresNamingTheKey) {
  fenrow::registerAccessors("method:/a#Key", mAccessor, &Accessor::integer, &Accessor::setInteger);
  // Near misses of the registered key check that lookup neither trims, folds case nor matches
  // prefixes. For the empty key the message simply has nothing between its two colons.
  const std::string key = GetParam().lookedUp;

  try {
    fenrow::get(key);
    ADD_FAILURE() << "an absent key was read";
  } catch (const ContractViolation& e) {
    EXPECT_EQ(std::string(e.what()), "key not found: " + key + ": [it != getterMapping.end()]");
  }
  try {
    fenrow::set(key, "1");
    ADD_FAILURE() << "an absent key was written";
  } catch (const ContractViolation& e) {
    EXPECT_EQ(std::string(e.what()), "key not found: " + key + ": [it != setterMapping.end()]");
  }

  // A contract failure is seen twice, as the exception caught above and as a captured report, and
  // the reports keep the order of the calls: get first, then set.
  const auto contracts = mCapture.contracts();
  ASSERT_EQ(contracts.size(), 2u);
  EXPECT_EQ(contracts[0].component, "ZELK");
  EXPECT_EQ(contracts[0].message, "key not found: " + key + ": [it != getterMapping.end()]");
  EXPECT_EQ(contracts[1].message, "key not found: " + key + ": [it != setterMapping.end()]");
  EXPECT_TRUE(mAccessor->received.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, FenrowAbsentKey, ::testing::ValuesIn(kAbsentKeys),
                         [](const ::testing::TestParamInfo<AbsentKeyCase>& p) { return std::string(p.param.name); });

// ---- lifetime of the accessor objects ----------------------------------------

TEST_F(FenrowRegistry, EntriesKeepTheirAccessorAliveUntilCleared) {
  // A weak pointer observes the accessor without owning it, so its expiry shows exactly when the
  // last share is gone.
  std::weak_ptr<Accessor> watched = mAccessor;
  fenrow::registerGetter("method:/r", mAccessor, &Accessor::integer);
  fenrow::registerAccessors("method:/rw", mAccessor, &Accessor::text, &Accessor::setText);
  // With the fixture's own share gone, the registry's entries are the sole owners. From here on
  // mAccessor is null and the object is reached through watched.
  mAccessor.reset();

  ASSERT_FALSE(watched.expired());
  fenrow::set("method:/rw", "still here");
  EXPECT_EQ(fenrow::get("method:/rw"), "");
  // Of "still here" the setter gets the first word. Locking yields a usable pointer because the
  // assertion above has ruled out expiry.
  EXPECT_EQ(watched.lock()->received, std::vector<std::string>{"text [still]"});

  fenrow::clear();
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(fenrow::readableKeys().empty());
  EXPECT_TRUE(fenrow::writableKeys().empty());
  EXPECT_THROW(fenrow::get("method:/r"), ContractViolation);
  EXPECT_THROW(fenrow::set("method:/rw", "x"), ContractViolation);
}

// Registration happens out of order on purpose. 'B' (0x42) sorts before 'a' (0x61), and "method"
// before "setting". The key with a getter alone is missing from the writable list.
TEST_F(FenrowRegistry, KeysAreListedInByteOrder) {
  fenrow::registerAccessors("setting:/b", mAccessor, &Accessor::integer, &Accessor::setInteger);
  fenrow::registerGetter("method:/a", mAccessor, &Accessor::integer);
  fenrow::registerAccessors("method:/B", mAccessor, &Accessor::flag, &Accessor::setFlag);

  EXPECT_EQ(fenrow::readableKeys(), (std::vector<std::string>{"method:/B", "method:/a", "setting:/b"}));
  EXPECT_EQ(fenrow::writableKeys(), (std::vector<std::string>{"method:/B", "setting:/b"}));
}

// ---- the registry's mutex ----------------------------------------------------

// An accessor whose calls go back into the registry on the same thread.
class ReentrantAccessor {
public:
  // Runs inside an outer get, which already holds the registry's mutex, and locks it again on the
  // same thread. A mutex that is not recursive could not be taken a second time here.
  std::string readOther() { return "outer(" + fenrow::get("method:/inner") + ")"; }
  void writeOther(const std::string& value) { fenrow::set("method:/innerSet", value); }
  // Emptying the registry drops the entry that is being called. Reading mText afterwards is valid
  // only if the running call holds its own share of this object.
  std::string clearWhileRunning() {
    fenrow::clear();
    return mText;
  }

  std::string mText = "survived the registry being emptied";
};

TEST_F(FenrowRegistry, EntryMayUseTheRegistryOnItsOwnThread) {
  auto reentrant = std::make_shared<ReentrantAccessor>();
  mAccessor->mInteger = 4;
  fenrow::registerGetter("method:/inner", mAccessor, &Accessor::integer);
  fenrow::registerSetter("method:/innerSet", mAccessor, &Accessor::setInteger);
  fenrow::registerAccessors("method:/outer", reentrant, &ReentrantAccessor::readOther, &ReentrantAccessor::writeOther);

  // The outer get calls readOther, whose nested get reads 4 through the inner key, and the wrapper
  // makes "outer(4)". The write travels the same way: "8" passes as a word and is converted to an
  // integer by the inner setter.
  EXPECT_EQ(fenrow::get("method:/outer"), "outer(4)");
  fenrow::set("method:/outer", "8");
  EXPECT_EQ(mAccessor->received, std::vector<std::string>{"integer 8"});
}

// The running entry stays alive although the registry drops it meanwhile.
// The accessor has an allocation of its own, so that a sanitizer sees it go.
TEST_F(FenrowRegistry, EntryMayEmptyTheRegistryWhileItRuns) {
  // make_shared would put the object in one block with its reference counts, and the weak pointer
  // below would keep that memory allocated after the object's destruction.
  std::shared_ptr<ReentrantAccessor> reentrant(new ReentrantAccessor);
  std::weak_ptr<ReentrantAccessor> watched = reentrant;
  fenrow::registerGetter("method:/clear", reentrant, &ReentrantAccessor::clearWhileRunning);
  reentrant.reset();

  EXPECT_EQ(fenrow::get("method:/clear"), "survived the registry being emptied");
  // The share held for the duration of the call must end with it; otherwise the accessor would
  // outlive both its entry and the get.
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(fenrow::readableKeys().empty());
}

class ThrowingAccessor {
public:
  std::int32_t fail() { throw std::runtime_error("accessor failed"); }
  void failToo(std::int32_t) { throw std::runtime_error("setter failed"); }
};

// Each way out of get and set (an exception of the entry, a contract failure)
// lets the mutex go: another thread gets through afterwards.
TEST_F(FenrowRegistry, MutexIsReleasedOnEveryWayOut) {
  mAccessor->mInteger = 11;
  fenrow::registerGetter("method:/ok", mAccessor, &Accessor::integer);
  fenrow::registerAccessors("method:/fail", std::make_shared<ThrowingAccessor>(), &ThrowingAccessor::fail,
                            &ThrowingAccessor::failToo);

  try {
    fenrow::get("method:/fail");
    ADD_FAILURE() << "the accessor's exception did not pass through";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "accessor failed");
  }
  try {
    // The text must be a readable integer. An unreadable one would give a diagnostic without
    // reaching the setter, and nothing would be thrown.
    fenrow::set("method:/fail", "1");
    ADD_FAILURE() << "the setter's exception did not pass through";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "setter failed");
  }
  EXPECT_THROW(fenrow::get("method:/absent"), ContractViolation);
  EXPECT_THROW(fenrow::set("method:/absent", "1"), ContractViolation);

  std::string seen;
  // The check needs a second thread: the mutex is recursive, so this thread could enter again even
  // while still holding it. A lock left behind would show as a join that never returns.
  std::thread other([&] { seen = fenrow::get("method:/ok"); });
  other.join();
  EXPECT_EQ(seen, "11");
}

// Two threads read different keys. The first entry holds its call open until
// the second thread is on its way into the registry and then gives it ample
// chance to overlap; with the mutex it cannot. No wait depends on the mutex
// being there, so a missing mutex fails the test instead of hanging it.
class GateAccessor {
public:
  std::string first() {
    {
      threadsafety::MutexLock lock(mMutex);
      mFirstRunning = true;
      mChanged.notifyAll();
      mChanged.wait(mMutex, [this] { return mSecondStarting; });
    }
    for (int i = 0; i < 20000 && !mSecondRan.load(); ++i) std::this_thread::yield();
    mOverlapped = mSecondRan.load();
    return "first";
  }

  std::string second() {
    mSecondRan = true;
    return "second";
  }

  void waitUntilFirstRuns() {
    threadsafety::MutexLock lock(mMutex);
    mChanged.wait(mMutex, [this] { return mFirstRunning; });
  }

  void secondStarting() {
    threadsafety::MutexLock lock(mMutex);
    mSecondStarting = true;
    mChanged.notifyAll();
  }

  bool overlapped() const { return mOverlapped; }

private:
  threadsafety::Mutex mMutex;
  threadsafety::CondVar mChanged;
  bool mFirstRunning = false;
  bool mSecondStarting = false;
  // Atomic because first polls it without holding mMutex while second may set it from the other
  // thread.
  std::atomic<bool> mSecondRan{false};
  // A plain bool is enough: the first thread writes it, and the test reads it after joining that
  // thread.
  bool mOverlapped = false;
};

TEST_F(FenrowRegistry, EntryCallsOfTwoThreadsNeverOverlap) {
  auto gate = std::make_shared<GateAccessor>();
  fenrow::registerGetter("method:/first", gate, &GateAccessor::first);
  fenrow::registerGetter("method:/second", gate, &GateAccessor::second);

  std::string firstValue;
  std::string secondValue;
  std::thread firstThread([&] { firstValue = fenrow::get("method:/first"); });
  gate->waitUntilFirstRuns();
  // The signal comes before the get, so first starts polling while this thread is about to ask for
  // the registry's mutex.
  std::thread secondThread([&] {
    gate->secondStarting();
    secondValue = fenrow::get("method:/second");
  });
  // Both joins must come before the checks: they make the threads' writes to the two strings and
  // to the overlap flag visible here.
  firstThread.join();
  secondThread.join();

  EXPECT_FALSE(gate->overlapped());
  EXPECT_EQ(firstValue, "first");
  EXPECT_EQ(secondValue, "second");
}

}  // namespace
