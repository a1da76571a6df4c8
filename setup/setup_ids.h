// The setup form's controls. Only #defines, so that tavro-setup.rc can include it as
// well as the code.
#ifndef TAVRO_SETUP_IDS_H
#define TAVRO_SETUP_IDS_H

// Labels and the group box, which the code never addresses.
#define IDC_STATIC       (-1)

#define IDC_APPLY        13
#define IDC_CLOSETEXT    1000
#define IDC_APPLET       1001
#define IDC_TITLE        1002
#define IDC_CLOSEITEM    1003
#define IDC_ABOUT1       1008
#define IDC_ABOUT2       1009
#define IDC_ABOUT3       1010
#define IDC_ICONLIST     1013
#define IDC_BROWSE       1015
#define IDC_CLOSECONFIRM 1016
#define IDC_APPLYTEST    1017
#define IDC_HELPBTN      1018
#define IDC_CLOSETEST    1019
#define IDC_CANCELBTN    1020
#define IDC_OKBTN        1021

#endif
