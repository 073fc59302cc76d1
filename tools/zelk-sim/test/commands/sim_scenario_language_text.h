#pragma once
// The text of docs/scenario-language.md, embedded at build time so that the
// test of the documentation reads no file at run time (also under Wine).

namespace zelksim {

const char* scenarioLanguageText();

}  // namespace zelksim
