// The whole of panelshow and panelhide: turn the soft input panel on or off if it
// is not so already, and end.
#ifndef TAVRO_SWITCH_INPUT_PANEL_H
#define TAVRO_SWITCH_INPUT_PANEL_H

int SwitchInputPanel(bool show);

#endif
