// A student's own programs, as a course writes them, each with what it is
// given to read, its arguments, and what a terminal shows: lab.test.mjs
// types each whole into conversioni's place, builds it and runs it.
//   { what, source, stdin?, args?, stdout, stderr?, messages?, notes?,
//     italian?, tries?, status?, oneEngine? }
// stdout is exact (null where nothing ran); the others are patterns.
const cin = '#include <iostream>\nint main() {\nint a = 0, b = 0;\nif (std::cin >> a >> b) std::cout << "sum " << a + b << "\\n";\n' +
    'else std::cout << "no numbers\\n";\n}\n';
export const terminal = [
    { what: 'std::cout, through the precompiled <iostream>', stdout: 'x = 3\n',
      source: '#include <iostream>\nint main() {\nint x = 3;\nstd::cout << "x = " << x << std::endl;\n}\n' },
    { what: 'std::cin, given input', source: cin, stdin: '3 4\n', stdout: 'sum 7\n' },
    { oneEngine: true, what: 'std::cin, given none: the end of file at once', source: cin, stdin: '', stdout: 'no numbers\n' },
    // So many headers after <iostream> that its precompiled copy leaves
    // clang too few files to open: built with a preamble of its own.
    { oneEngine: true, what: '<iostream> then ten headers of a course: <string>, <vector>, <map>, <set>, <algorithm>, <cmath>, <sstream>, <fstream>, <chrono> and <random>',
      stdout: '3 tre 1.41421 1608637542 2 due\n1\n',
      source: '#include <iostream>\n#include <string>\n#include <vector>\n#include <map>\n#include <set>\n#include <algorithm>\n' +
        '#include <cmath>\n#include <sstream>\n#include <fstream>\n#include <chrono>\n#include <random>\n' +
        'int main() {\nstd::vector<std::string> words{"uno", "due"};\nwords.push_back("tre");\nstd::mt19937 engine(42);\n' +
        'std::map<std::string, int> number{{"uno", 1}, {"due", 2}};\nstd::ostringstream text;\n' +
        'text << *std::min_element(words.begin(), words.end());\n' +
        'auto start = std::chrono::steady_clock::now();\n' +
        'std::cout << words.size() << " " << words.back() << " " << std::sqrt(2.0) << " " << engine() << " " << number["due"] << " " << text.str() << "\\n";\n' +
        'std::cout << (std::chrono::steady_clock::now() >= start) << "\\n";\n}\n' },
    { oneEngine: true, what: 'arguments, the environment, the clock and random numbers', args: 'one "two words"',
      stdout: '[conversioni][one][two words]\nstudent\nafter 2023\ntwo numbers\n',
      source: '#include <cstdio>\n#include <cstdlib>\n#include <ctime>\n#include <random>\nint main(int argc, char** argv) {\n' +
        'for (int i = 0; i < argc; ++i) std::printf("[%s]", argv[i]);\nstd::printf("\\n%s\\n", std::getenv("USER"));\n' +
        'std::printf("%s\\n", std::time(nullptr) > 1700000000 ? "after 2023" : "before");\nstd::random_device device;\n' +
        'unsigned a = device(), b = device();\nstd::printf("%s\\n", a != b ? "two numbers" : "one number");\n}\n' },
    { oneEngine: true, what: 'a throw: it ends the program as an uncaught exception does', stdout: '',
      stderr: /^libc\+\+abi: terminating due to uncaught exception of type std::out_of_range: vector$/m,
      notes: /^conversioni stopped: an exception was thrown that nothing caught, which in C\+\+ ends the program through std::terminate and abort\(\)\./m,
      status: /; the program stopped with an error after \d+\.\d s\.$/,
      source: '#include <stdexcept>\nint main() {\nthrow std::out_of_range("vector");\n}\n' },
    // Why a program stopped is told as C++ tells it, not in WebAssembly's words.
    { what: 'an integer divided by zero: undefined behaviour, stopped', stdout: 'Inizio\n',
      notes: /^conversioni stopped: it divided an integer by zero\. In C\+\+ that is undefined behaviour/m,
      italian: /^conversioni si è fermato: ha diviso un intero per zero\. In C\+\+ è un comportamento indefinito/m,
      status: /; the program stopped with an error after \d+\.\d s\.$/,
      source: '#include <iostream>\nint main() {\nvolatile int zero = 0;\nstd::cout << "Inizio" << std::endl;\nstd::cout << 1 / zero << std::endl;\n}\n' },
    { what: 'the smallest int divided by -1: undefined behaviour, stopped', stdout: 'Inizio\n',
      notes: /^conversioni stopped: an integer division whose result its type cannot hold/m,
      source: '#include <climits>\n#include <iostream>\nint main() {\nvolatile int smallest = INT_MIN, minusOne = -1;\n' +
        'std::cout << "Inizio" << std::endl;\nstd::cout << smallest / minusOne << std::endl;\n}\n' },
    { what: 'an index far past an array\'s end: out of the program\'s memory', stdout: 'Inizio\n',
      notes: /^conversioni stopped: it read or wrote outside the program's memory\. A likely cause: an index past an array's end, or a recursion too deep/m,
      source: '#include <iostream>\nint main() {\nint a[3] = {1, 2, 3};\nvolatile int i = 100000000;\nstd::cout << "Inizio" << std::endl;\n' +
        'std::cout << a[i] << std::endl;\n}\n' },
    // Chromium's own stack ends this one between 7 000 and 8 000 calls.
    { what: 'a recursion 5 000 calls deep, which the linker\'s default stack ended at about 4 000', stdout: '5000\n',
      source: '#include <iostream>\nint count(int n) {\nif (n == 0) return 0;\nreturn 1 + count(n - 1);\n}\n' +
        'int main() {\nstd::cout << count(5000) << std::endl;\n}\n' },
    { what: 'a recursion with a large local array, too deep for the program\'s 8 MiB stack', stdout: 'Inizio\n',
      notes: /^conversioni stopped: it read or wrote outside the program's memory\. A likely cause: an index past an array's end, or a recursion too deep/m,
      source: '#include <iostream>\nint depth(int n) {\nvolatile char buffer[100000];\nbuffer[0] = 1;\n' +
        'return n == 0 ? buffer[0] : 1 + depth(n - 1);\n}\n' +
        'int main() {\nstd::cout << "Inizio" << std::endl;\nstd::cout << depth(1000) << std::endl;\n}\n' },
    { what: 'a recursion without end and without locals: the browser\'s own stack runs out', stdout: 'Inizio\n',
      messages: /warning: all paths through this function will call itself \[-Winfinite-recursion\]/,
      notes: /^conversioni stopped: its calls went deeper than the stack allows/m,
      source: '#include <iostream>\nvolatile int calls = 0;\nvoid deeper() {\ncalls = calls + 1;\ndeeper();\n}\n' +
        'int main() {\nstd::cout << "Inizio" << std::endl;\ndeeper();\n}\n' },
    { what: 'abort()', stdout: 'Inizio\n', notes: /^conversioni stopped: it called abort\(\)\.$/m,
      source: '#include <cstdlib>\n#include <iostream>\nint main() {\nstd::cout << "Inizio" << std::endl;\nstd::abort();\n}\n' },
    { what: 'std::terminate', stdout: 'Inizio\n', notes: /^conversioni stopped: std::terminate was called, which called abort\(\)\.$/m,
      source: '#include <exception>\n#include <iostream>\nint main() {\nstd::cout << "Inizio" << std::endl;\nstd::terminate();\n}\n' },
    { what: 'a failed assert', stdout: 'Inizio\n', stderr: /^Assertion failed: zero == 1/m,
      notes: /^conversioni stopped: an assert failed, and called abort\(\); standard error says which\.$/m,
      source: '#include <cassert>\n#include <iostream>\nint main() {\nvolatile int zero = 0;\nstd::cout << "Inizio" << std::endl;\nassert(zero == 1);\n}\n' },
    { what: 'a function that should return a value ends without one', stdout: 'Inizio\n',
      messages: /warning: non-void function does not return a value in all control paths \[-Wreturn-type\]/,
      notes: /^conversioni stopped at a point that clang marked as never reached: in C\+\+ reaching it is undefined behaviour/m,
      source: '#include <iostream>\nint sign(int x) {\nif (x > 0) return 1;\n}\nint main() {\nvolatile int zero = 0;\n' +
        'std::cout << "Inizio" << std::endl;\nstd::cout << sign(zero) << std::endl;\n}\n' },
    { oneEngine: true, what: 'an exit status', stdout: 'Inizio\n', status: /; ran in \d+\.\d s, and ended with exit status 3\.$/,
      source: '#include <iostream>\nint main() {\nstd::cout << "Inizio" << std::endl;\nreturn 3;\n}\n' },
    { oneEngine: true, what: 'try and catch: the lab says on the try\'s line that its catch never runs, and the throw ends the program', stdout: 'Inizio\n',
      stderr: /^libc\+\+abi: terminating due to uncaught exception of type int$/m,
      notes: /^conversioni stopped: an exception was thrown that nothing caught/m,
      tries: /^conversioni\.cpp:4: In this lab a throw always ends the program: its C\+\+ library for WebAssembly is built without exception handling/,
      source: '#include <iostream>\nint main() {\nstd::cout << "Inizio" << std::endl;\ntry {\nthrow 42;\n} catch (int e) {\n' +
        'std::cout << "caught " << e << std::endl;\n}\n}\n' },
    { oneEngine: true, what: 'system("cls") and system("pause"), as school programs call them: they do nothing, and the lab says so',
      stdout: 'Inizio\nFine\n', notes: /^The program calls system\(\): the lab has no console/m,
      italian: /^Il programma chiama system\(\): il laboratorio non ha una console/m,
      source: '#include <cstdlib>\n#include <iostream>\nint main() {\nsystem("cls");\nstd::cout << "Inizio" << std::endl;\n' +
        'system("pause");\nstd::cout << "Fine" << std::endl;\n}\n' },
    { oneEngine: true, what: '<bits/stdc++.h>, as g++\'s users are taught: the lab has one that includes what a course uses', stdout: '123    4\n',
      source: '#include <bits/stdc++.h>\nusing namespace std;\nint main() {\nvector<int> v{3, 1, 2};\nsort(v.begin(), v.end());\n' +
        'cout << v[0] << v[1] << v[2] << " " << setw(4) << sqrt(16.0) << endl;\n}\n' },
    { what: 'getch() and getche() of <conio.h> read the input box, and getche() echoes', stdin: 'xy', stdout: 'y xy -1\n',
      source: '#include <conio.h>\n#include <cstdio>\nint main() {\nint a = getch();\nint b = getche();\n' +
        'std::printf(" %c%c %d\\n", a, b, getch());\n}\n' },
    { oneEngine: true, what: 'a function declared and never defined: the linker\'s error placed on the line that calls it, with a hint',
      stdout: null, notes: /^clang found errors: nothing was built/m,
      messages: /^conversioni\.cpp:4: wasm-ld: error: .*undefined symbol: somma\(int, int\)\nThe linker, which joins the compiled program to the libraries, found no definition of somma\(int, int\), used on line 4/m,
      status: /^clang stopped at errors after \d+\.\d s: nothing was built\.$/,
      source: '#include <iostream>\nint somma(int a, int b);\nint main() {\nstd::cout << somma(1, 2) << std::endl;\n}\n' },
    // Each control is a piece of the box of its own: more than a call's arguments.
    { what: 'forty thousand control characters, each shown as its picture', stdout: `start\n${'␇'.repeat(40000)}\nend\n`,
      source: '#include <cstdio>\nint main() {\nstd::printf("start\\n");\nfor (int i = 0; i < 40000; i++) std::putchar(\'\\a\');\nstd::printf("\\nend\\n");\n}\n' },
    { oneEngine: true, what: 'control characters it prints are shown as their pictures, not acted on', stdout: 'A␛[1mB␇C\n',
      source: '#include <cstdio>\nint main() {\nstd::printf("A\\033[1mB\\aC\\n");\n}\n' },
    { oneEngine: true, what: 'a file opened: refused, in plain words', stdout: '',
      notes: /^conversioni cannot run in this page: it needs opening files \(fd_fdstat_set_flags, path_open\)\./m,
      source: '#include <cstdio>\nint main() {\nstd::FILE* f = std::fopen("numbers.txt", "r");\nreturn f == nullptr;\n}\n' },
];
