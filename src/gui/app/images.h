// The pictures compiled into the program (XPM drawings of our own).
#pragma once

extern const char* const jex4_xpm[];          // window icon, 32 x 32
extern const char* const jex409splash_xpm[];  // start-up image, 499 x 272
extern const char* const new_xpm[];           // toolbar: New
extern const char* const open_xpm[];          // toolbar: Open
extern const char* const save_xpm[];          // toolbar: Save As
extern const char* const print_xpm[];         // toolbar: Print
extern const char* const ohatq_xpm[];         // toolbar: KeyPad
extern const char* const help2_xpm[];         // toolbar: What Is Help
extern const char* const triangle_xpm[];      // keys-table button
extern const char* const lock_xpm[];          // locked keys table, resting character inspector
