// Feeds xterm.js (headless) a terminal session as it happened and prints
// the screen cell by cell wherever asked:
//   node xterm_cells.js < session.json  ->  one JSON line per check
// session.json: {"columns": C, "rows": R, "events": [E, ...]}, each event
// {"data": base64} (bytes as the program wrote them, chunk by chunk),
// {"resize": [C, R]} or {"check": NAME}. A check prints
// {"check": NAME, "rows": [{"text": [...], "runs": [[count, fg, bg], ...]}]}:
// each cell's characters ("" for an empty cell), and runs of cells of one
// colour pair, a colour being "rRRGGBB", "pN" (palette entry) or "d" (default),
// and "links": runs of cells inside one hyperlink (OSC 8), [first, count, uri].
"use strict";
const path = require("path");
const { Terminal } = require(path.join(__dirname, "..", "node_modules", "@xterm", "headless"));

function hex6(value) {
  return value.toString(16).padStart(6, "0");
}

function colour(cell, background) {
  if (background ? cell.isBgDefault() : cell.isFgDefault()) return "d";
  const value = background ? cell.getBgColor() : cell.getFgColor();
  if (background ? cell.isBgRGB() : cell.isFgRGB()) return "r" + hex6(value);
  return "p" + value;
}

// xterm.js keeps a cell's hyperlink in its extended attributes and the
// link's URI in its link service, neither of which it offers publicly.
function linkOf(term, cell) {
  const id = cell.extended ? cell.extended.urlId : 0;
  return id ? term._core._oscLinkService.getLinkData(id).uri : "";
}

function screen(term) {
  const buffer = term.buffer.active;
  const rows = [];
  for (let y = 0; y < term.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    const text = [];
    const runs = [];
    const links = [];
    for (let x = 0; x < term.cols; ++x) {
      const cell = line.getCell(x);
      text.push(cell.getChars());
      const uri = linkOf(term, cell);
      const lastLink = links[links.length - 1];
      if (uri && lastLink && lastLink[2] === uri && lastLink[0] + lastLink[1] === x) {
        ++lastLink[1];
      } else if (uri) {
        links.push([x, 1, uri]);
      }
      const fg = colour(cell, false);
      const bg = colour(cell, true);
      const last = runs[runs.length - 1];
      if (last && last[1] === fg && last[2] === bg) {
        ++last[0];
      } else {
        runs.push([1, fg, bg]);
      }
    }
    rows.push({ text, runs, links });
  }
  return rows;
}

module.exports = { screen };

if (require.main === module) {
  const input = [];
  process.stdin.on("data", (chunk) => input.push(chunk));
  process.stdin.on("end", async () => {
    const session = JSON.parse(Buffer.concat(input).toString("utf8"));
    const term = new Terminal({ cols: session.columns, rows: session.rows, allowProposedApi: true,
                                scrollback: 0 });
    const write = (bytes) => new Promise((resolve) => term.write(bytes, resolve));
    const out = [];
    for (const event of session.events) {
      if (event.data !== undefined) {
        await write(new Uint8Array(Buffer.from(event.data, "base64")));
      } else if (event.resize) {
        term.resize(event.resize[0], event.resize[1]);
      } else if (event.check !== undefined) {
        out.push(JSON.stringify({ check: event.check, rows: screen(term) }));
      }
    }
    process.stdout.write(out.join("\n") + "\n");
  });
}
