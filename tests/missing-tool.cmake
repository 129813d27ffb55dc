# A check whose tool this host lacks: reported skipped, or, where every tool
# must be present (ARITMETICA_REQUIRE_ALL, as tests/skip.mjs reads it), a
# failure that says what is missing.
#   cmake -DWHY=<reason> -P missing-tool.cmake
if("$ENV{ARITMETICA_REQUIRE_ALL}")
    message(FATAL_ERROR "cannot run: ${WHY}; ARITMETICA_REQUIRE_ALL is set, so every check must run here")
endif()
message(NOTICE "skipped: ${WHY}")
