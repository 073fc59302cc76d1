#pragma once
// The built-in demo: the text of scenarios/demo.zsc, embedded at build time.

namespace zelksim {

const char* demoScenario();

}  // namespace zelksim
