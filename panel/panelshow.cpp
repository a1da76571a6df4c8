// panelshow: shows the soft input panel if it is hidden, and ends.
#include "platform.h"
#include "switch_input_panel.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return SwitchInputPanel(true); }
