// What a helper program the tests start says on a stream, line by line: a
// chunk may end in the middle of a line, so only whole lines are kept.

// The whole lines written so far; the list grows as the child writes, and
// `onLine` hears each line as it completes.
export function linesOf(stream, onLine = () => {}) {
  const lines = [];
  let rest = '';
  stream.setEncoding('utf8').on('data', (text) => {
    const parts = (rest + text).split('\n');
    rest = parts.pop();
    lines.push(...parts);
    parts.forEach(onLine);
  });
  return lines;
}
