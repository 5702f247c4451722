// xterm.js (headless) as a live terminal: what it answers goes back.
//   node xterm_live.js COLUMNS ROWS
// Reads JSON lines: {"data": base64} (the program's bytes) is answered with
// {"answers": base64}, what the terminal sent back while taking them;
// {"check": true} with {"rows": ...} as xterm_cells.js gives them.
"use strict";
const path = require("path");
const readline = require("readline");
const { Terminal } = require(path.join(__dirname, "..", "node_modules", "@xterm", "headless"));
const { screen } = require(path.join(__dirname, "xterm_cells.js"));

const term = new Terminal({ cols: Number(process.argv[2]), rows: Number(process.argv[3]),
                            allowProposedApi: true, scrollback: 0 });
let answers = "";
term.onData((data) => { answers += data; });
const lines = readline.createInterface({ input: process.stdin });
const queue = [];
let busy = false;
async function next() {
  if (busy) return;
  busy = true;
  while (queue.length) {
    const request = JSON.parse(queue.shift());
    if (request.data !== undefined) {
      await new Promise((resolve) => term.write(new Uint8Array(Buffer.from(request.data, "base64")),
                                                resolve));
      const sent = Buffer.from(answers, "utf8").toString("base64");
      answers = "";
      process.stdout.write(JSON.stringify({ answers: sent }) + "\n");
    } else {
      process.stdout.write(JSON.stringify({ rows: screen(term) }) + "\n");
    }
  }
  busy = false;
}
lines.on("line", (line) => { queue.push(line); next(); });
