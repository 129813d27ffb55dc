// The lab's <conio.h>, for school programs that wait for a key or read one.
// A browser has no keyboard for the program: getch() and getche() read the
// next character of what the input box gives (EOF at its end), and getche()
// writes it out as a console would echo it.
#ifndef LAB_CONIO_H
#define LAB_CONIO_H

#ifdef __cplusplus
extern "C" {
#endif

int getch(void);
int getche(void);
int _getch(void);
int _getche(void);

#ifdef __cplusplus
}
#endif

#endif
