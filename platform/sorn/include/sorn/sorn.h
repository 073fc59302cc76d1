#pragma once
// The controller's data repository. Recorded lines:
// "repo keyType \"KEY\" -> \"PROTOCOL\"", "repo read \"KEY\" -> \"VALUE\"",
// "repo write \"KEY\" \"VALUE\"", "repo disconnect".

#include <string>

namespace sorn {

// The key's protocol ("rem" for keys the repository holds).
std::string keyType(const std::string& key);
std::string read(const std::string& key);
void write(const std::string& key, const std::string& value);
void disconnect();

}  // namespace sorn
