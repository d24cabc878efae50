// Build-time tool: a script without its comments and with short local names (Debian's
// node-terser), which takes a third off the page's scripts as sent. Names of properties and
// of the script's top level stay: the page, the loader and the module's glue find each
// other by them.
//
//   NODE_PATH=/usr/share/nodejs node web/minify.mjs IN.js OUT.js
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const { minify } = createRequire(import.meta.url)('terser');
const [source, out] = process.argv.slice(2);
const result = await minify(readFileSync(source, 'utf8'), {
  compress: true, mangle: true, format: { comments: false },
});
writeFileSync(out, result.code);
