// What the lab keeps in this browser (localStorage), through calls that
// never throw: a browser that blocks storage (cookies blocked) throws at
// every access, even at reading `localStorage`, and a full one throws
// QuotaExceededError at a write. Each call says whether it worked, so that
// the lab never claims to keep what it could not.

function attempt(act) {
    try {
        return { ok: true, value: act(globalThis.localStorage) };
    } catch {
        return { ok: false, value: null };
    }
}

// Whether this browser lets the lab keep anything at all.
export const usable = () => attempt((storage) => storage.getItem('aritmetica:probe')).ok;

// The text kept under `key`, or null where there is none or it cannot be read.
export const get = (key) => attempt((storage) => storage.getItem(key)).value;

// Each says whether it worked.
export const set = (key, value) => attempt((storage) => storage.setItem(key, value)).ok;
export const remove = (key) => attempt((storage) => storage.removeItem(key)).ok;

// The text kept under `key` where `known` accepts it; anything else kept
// there, which no version of the lab wrote or which names what the lab no
// longer has, is removed and never followed.
export function getKnown(key, known) {
    const value = get(key);
    if (value === null || known(value)) return value;
    remove(key);
    return null;
}
