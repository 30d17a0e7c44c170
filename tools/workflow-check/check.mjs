// Checks every workflow in .github/workflows with GitHub's own workflow parser: YAML,
// the workflow schema (keys, types, expressions), and the conversion to a workflow
// (jobs, needs, matrices). Prints each error with its place; exits 1 on any.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { convertWorkflowTemplate, NoOperationTraceWriter, parseWorkflow } from "@actions/workflow-parser";

const folder = process.argv[2];
const files = readdirSync(folder).filter((f) => f.endsWith(".yml") || f.endsWith(".yaml"));
if (files.length === 0) {
  console.error(`no workflow in ${folder}`);
  process.exit(1);
}
let failed = false;
for (const name of files) {
  const content = readFileSync(join(folder, name), "utf8");
  const parsed = parseWorkflow({ name, content }, new NoOperationTraceWriter());
  let errors = parsed.context.errors.getErrors();
  if (errors.length === 0 && parsed.value) {
    const workflow = await convertWorkflowTemplate(parsed.context, parsed.value);
    errors = (workflow.errors ?? []).map((e) => ({ message: e.Message ?? String(e) }));
    if (!workflow.jobs || workflow.jobs.length === 0) errors.push({ message: "no jobs" });
  }
  if (!parsed.value) errors.push({ message: "not a workflow" });
  for (const e of errors) console.error(`${name}: ${e.message}`);
  if (errors.length > 0) failed = true;
  else console.log(`${name}: valid`);
}
process.exit(failed ? 1 : 0);
