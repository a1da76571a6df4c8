// Control IDs of the sample calculator.
#ifndef TAVRO_CALC_IDS_H
#define TAVRO_CALC_IDS_H

#define IDC_DISPLAY 200
#define IDC_DIGIT0 300  /* 300..309: the digits */
#define IDC_ADD 310
#define IDC_SUB 311
#define IDC_MUL 312
#define IDC_DIV 313
#define IDC_EQUALS 314
#define IDC_CLEAR 315

#endif
