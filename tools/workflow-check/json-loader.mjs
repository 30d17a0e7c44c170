// The parser imports its schema as a bare JSON module, as bundlers allow; Node wants an
// import attribute for that. This hook hands such a file over as a module whose
// default export is the parsed JSON.
import { readFile } from "node:fs/promises";

export async function load(url, context, nextLoad) {
  if (url.startsWith("file:") && url.endsWith(".json")) {
    const text = await readFile(new URL(url), "utf8");
    return { format: "module", source: `export default ${text};`, shortCircuit: true };
  }
  return nextLoad(url, context);
}
