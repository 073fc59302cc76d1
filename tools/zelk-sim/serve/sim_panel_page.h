#pragma once
// The panel's page and its script (page/panel.html, page/panel.js), embedded
// in the program when they change.

namespace zelksim {

const char* panelPage();
const char* panelScript();

}  // namespace zelksim
