/*
 * Checks pell::shortFunctionName, which cuts a full function signature down to its class names and
 * operation. A table holds signatures as fixed text, and a last test feeds in what the compiler
 * writes for __PRETTY_FUNCTION__. In the table the dropped namespaces are lower-case or anonymous
 * and the kept class names start with a capital letter, so a new case outside that pattern tests
 * something new.
 */
#include <gtest/gtest.h>

#include <string>

#include "pell/trace.h"

namespace {

struct NameCase {
  const char* pretty;
  const char* expected;
};

class ShortFunctionName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ShortFunctionName, KeepsClassesAndOperation) {
  EXPECT_EQ(pell::shortFunctionName(GetParam().pretty), GetParam().expected);
}

// Several cases defeat a plain cut at the first blank, parenthesis or angle bracket: return types
// with blanks inside template arguments, "operator()" whose first parentheses belong to the name,
// "operator<" whose bracket opens no template list, "operator bool" with a blank in the name, and
// "(anonymous namespace)" ahead of the name. Lambda suffixes leave the enclosing method. The last
// case is already short and comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, ShortFunctionName,
    ::testing::Values(
        NameCase{"void zelk::ZelkPrinterStatus::enginePowerStateChanged(int)::<lambda()>",
                 "ZelkPrinterStatus::enginePowerStateChanged"},
        NameCase{"zelk::ZelkServer::ZelkServer(std::shared_ptr<IActiveObject>)", "ZelkServer::ZelkServer"},
        NameCase{"void zelk::ZelkServer::BrundiClient::systemModeChanged(brundi::SystemMode)",
                 "ZelkServer::BrundiClient::systemModeChanged"},
        NameCase{"zelk::Server<I>::~Server() [with I = x::IServer]", "Server::~Server"},
        NameCase{"virtual void zelk::ZelkCounters::countersChanged(const tovi::CombinedCounters&)",
                 "ZelkCounters::countersChanged"},
        NameCase{"std::string zelk::SettingsServer::FenrowHandler::get()", "SettingsServer::FenrowHandler::get"},
        NameCase{"std::__cxx11::basic_string<char> zelk::SettingsServer::FenrowHandler::get() const",
                 "SettingsServer::FenrowHandler::get"},
        NameCase{"const std::vector<tovi::Counter, std::allocator<tovi::Counter> >& zelk::ZelkCounters::day() const",
                 "ZelkCounters::day"},
        NameCase{"static std::shared_ptr<IObjectFactory> IObjectFactory::GetObjectFactory()",
                 "IObjectFactory::GetObjectFactory"},
        NameCase{"void zelk::ZelkModule::registerModule()::<lambda()>::<lambda(int)>", "ZelkModule::registerModule"},
        NameCase{"void zelk::Server<I>::setClient(std::shared_ptr<_Tp>) [with I = tovi::IPrinter]",
                 "Server::setClient"},
        NameCase{"void zelk::ZelkCounters::notify<tovi::Counter>(const T&)", "ZelkCounters::notify"},
        NameCase{"void zelk::{anonymous}::Helper::run()", "Helper::run"},
        NameCase{"void (anonymous namespace)::Helper::run()", "Helper::run"},
        NameCase{"bool zelk::ZelkServer::operator<(const zelk::ZelkServer&) const", "ZelkServer::operator<"},
        NameCase{"void zelk::ZelkServer::Caller::operator()() const", "ZelkServer::Caller::operator()"},
        NameCase{"zelk::ZelkServer::operator bool() const", "ZelkServer::operator bool"},
        NameCase{"void zelk::detail::helper(int)", "helper"}, NameCase{"int main()", "main"},
        NameCase{"ZelkModule::registerModule", "ZelkModule::registerModule"}));

namespace zelk {
// Lies in zelk inside an unnamed namespace, so both must vanish from the front of its signatures.
class Probe {
public:
  std::string member() const { return __PRETTY_FUNCTION__; }
  std::string insideLambda() {
    // Inside the lambda the macro names the lambda's own call operator, so the enclosing method
    // has to be recovered from that longer spelling.
    auto lambda = [] { return std::string(__PRETTY_FUNCTION__); };
    return lambda();
  }
  template <class T>
  std::string templated(T) {
    return __PRETTY_FUNCTION__;
  }
};
}  // namespace zelk

// What this compiler writes itself, so that its spelling cannot drift away
// from the table above unnoticed.
TEST(ShortFunctionNameOfThisCompiler, HandlesMembersLambdasAndTemplates) {
  zelk::Probe probe;
  EXPECT_EQ(pell::shortFunctionName(probe.member()), "Probe::member");
  EXPECT_EQ(pell::shortFunctionName(probe.insideLambda()), "Probe::insideLambda");
  // Called with std::string so that a qualified type name may appear in the signature's template
  // part; none of it may reach the result.
  EXPECT_EQ(pell::shortFunctionName(probe.templated(std::string())), "Probe::templated");
}

}  // namespace
