// Renders a terminal's output in xterm.js (headless) and prints the screen:
// node xterm_render.js COLUMNS ROWS < bytes  ->  a JSON array of the rows.
"use strict";
const path = require("path");
const { Terminal } = require(path.join(__dirname, "..", "node_modules", "@xterm", "headless"));

const [columns, rows] = process.argv.slice(2, 4).map(Number);
const term = new Terminal({ cols: columns, rows: rows, allowProposedApi: true });
const chunks = [];
process.stdin.on("data", (chunk) => chunks.push(chunk));
process.stdin.on("end", () => {
  term.write(new Uint8Array(Buffer.concat(chunks)), () => {
    const buffer = term.buffer.active;
    const lines = [];
    for (let y = 0; y < rows; ++y) {
      lines.push(buffer.getLine(buffer.viewportY + y).translateToString(true));
    }
    process.stdout.write(JSON.stringify(lines) + "\n");
  });
});
