// Calls musl's regcomp, whose source file has a license of its own, which
// the page's notices do not give: page_licenses.test.mjs must find it.
#include <regex.h>

int main()
{
    regex_t pattern;
    return regcomp(&pattern, "a+", 0);
}
