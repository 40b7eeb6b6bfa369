// The page's mode flags, computed once when the scene script starts.
//   inShell: the desktop shell injected its bridge (either object counts).
//   PET:     pet mode — in the shell, or previewed in a browser with a query
//            parameter named "pet", whatever its value (even "0").
//   RM:      reduced motion was preferred at start.

export function computeModes({ globals, search, reducedMotion }) {
  const QS = new URLSearchParams(search || '');
  const inShell = globals != null &&
    (globals.__PEMI__ != null || globals.__PEMI_INTERNALS__ != null);
  return {
    RM: Boolean(reducedMotion),
    QS,
    inShell,
    PET: inShell || QS.has('pet'),
  };
}
