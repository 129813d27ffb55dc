// What the lab allows a build, a program and a file, and gives a program.
export const timeLimit = 5; // seconds a program may run, from its first instruction
export const buildLimit = 180; // seconds a build may take: many times a slow one on a loaded school PC
export const outputLimit = 100_000; // bytes a program may print
export const fileLimit = 1_000_000; // bytes of a source file the lab opens
// What a program finds in its environment, as a terminal would give it some.
export const environment = { HOME: '/home/student', USER: 'student', LANG: 'C.UTF-8' };
