# The browser engines that the page's and the lab's tests open them in, each
# from Debian's packages, and what drives them: included by each folder of
# tests that opens a browser.
find_program(NODE node)
set(PAGE_ENGINES chromium firefox webkit CACHE STRING "The browser engines that the page's tests open it in")
set(PUPPETEER_CORE ${PROJECT_SOURCE_DIR}/build/tools/page-test/node_modules/puppeteer-core
    CACHE PATH "puppeteer-core, which drives Chromium and Firefox in the browser tests")
set(browser_tests ${CMAKE_CURRENT_LIST_DIR})
