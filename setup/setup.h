// The setup's program-wide state and the handlers its command table names.
#ifndef TAVRO_SETUP_H
#define TAVRO_SETUP_H

#include "config_record.h"
#include "platform.h"
#include "setup_ids.h"

// The record the form shows and Apply writes, always to the default file.
extern ConfigRecord Config;
// The form, kept by its WM_INITDIALOG handler.
extern HWND Form;

// The form (tavro-setup.cpp): writes the form's fields to the default file.
INT_PTR ApplySetup(HWND window, int id, HWND control, UINT code);
// The same, saying whether the file was written; when it was not, the person has
// been told why (TellSaveFailed) and the file is as it was.
bool SaveSetup(HWND window);
// Enables the close question's two controls exactly when Close Item is checked.
INT_PTR UpdateCloseControls(HWND window, int id, HWND control, UINT code);

// The buttons that reach beyond the form (setup_actions.cpp).
INT_PTR OnBrowse(HWND window, int id, HWND control, UINT code);
INT_PTR OnApplyTest(HWND window, int id, HWND control, UINT code);
INT_PTR OnCloseTest(HWND window, int id, HWND control, UINT code);
INT_PTR OnHelp(HWND window, int id, HWND control, UINT code);

// A message box over the form saying that the save to `path` failed with the
// platform's `error`, and why (save_notice.cpp).
void TellSaveFailed(HWND form, LPCWSTR path, DWORD error);

#endif
