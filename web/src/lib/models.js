// Which model of a local model server answers: the first listed name that
// begins with the earliest prefix of PREFER; a more specific prefix stands
// before its shorter relative, so "llama3.2" is tried before "llama3".
// With no prefix matching, the server's first model; with none, null.

export const PREFER = Object.freeze([
  'llama3.2', 'qwen2.5', 'phi3.5', 'phi3', 'gemma2', 'mistral', 'llama3.1', 'qwen2', 'llama3',
]);

export function pickModel(names) {
  for (const prefix of PREFER) {
    const hit = names.find((name) => name.startsWith(prefix));
    if (hit !== undefined) return hit;
  }
  return names.length > 0 ? names[0] : null;
}

// The model names of a model-list answer ({ models: [{ name, ... }] }), in
// the server's order; anything else gives an empty list.
export function modelNames(answer) {
  const models = answer && Array.isArray(answer.models) ? answer.models : [];
  return models.map((m) => (m && typeof m.name === 'string' ? m.name : '')).filter((name) => name !== '');
}
