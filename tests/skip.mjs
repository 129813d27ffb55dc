// A check that cannot run on this host says why, and CTest reports it
// skipped (its SKIP_REGULAR_EXPRESSION matches "skipped: "). Where every tool
// must be present, as in .ci/run and on the legs of scripts/test-matrix
// (ARITMETICA_REQUIRE_ALL=1), a missing tool fails the check instead: there
// a skip would hide a broken install behind a green run.
export const requireAll = Boolean(process.env.ARITMETICA_REQUIRE_ALL);

const failure = (reason) =>
    `cannot run: ${reason}; ARITMETICA_REQUIRE_ALL is set, so every check must run here`;

// The whole check, when a tool it needs is missing.
export function skipAll(reason) {
    if (requireAll) {
        console.error(failure(reason));
        process.exit(1);
    }
    console.log(`skipped: ${reason}`);
    process.exit(0);
}

// For node:test's skip option, where a case needs a tool: false when it is
// there; its reason, or a failure where every check must run.
export function unlessPresent(present, reason) {
    if (present) return false;
    if (requireAll) throw new Error(failure(reason));
    return reason;
}
