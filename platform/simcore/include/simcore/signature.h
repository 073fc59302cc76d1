#pragma once
// How an operation is written in a scenario: its name, each argument's shape
// (INT, BOOL, TEXT, [...], {field=SHAPE,...}) and an example value of each,
// for the simulator's reference of operations. Made from the operation's
// member function where a stand-in or the simulator binds it
// (connectorsim/signature.h), so that it cannot drift from what it takes.

#include <string>
#include <vector>

namespace simcore {

struct Signature {
  std::string name;
  std::vector<std::string> shapes;    // one per written argument
  std::vector<std::string> examples;  // one per written argument

  // "NAME SHAPE ...".
  std::string synopsis() const { return joined(shapes); }
  // "NAME EXAMPLE ...".
  std::string example() const { return joined(examples); }

private:
  std::string joined(const std::vector<std::string>& words) const {
    std::string text = name;
    for (const std::string& word : words) text += ' ' + word;
    return text;
  }
};

}  // namespace simcore
