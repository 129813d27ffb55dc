// How the lab and the page number the lesson's experiments and exercises:
// each within its program, "conversioni.cpp, try 2", "quoziente.cpp,
// exercise 1", so that a worksheet, its answers and the lab say the same.
export const experimentNumber = (name) => Number(name.match(/try(\d+)$/)[1]);
export const exerciseNumber = (exercises, x) => exercises.filter((y) => y.program === x.program).indexOf(x) + 1;
