// The shipped content's counts, for tests that open every business or walk
// every entry: read from content/, so a longer table needs no test change.
'use strict';
const fs = require('fs');
const path = require('path');

const CONTENT = path.resolve(__dirname, '..', '..', 'content');
const table = (file, list) => JSON.parse(fs.readFileSync(path.join(CONTENT, file), 'utf8'))[list];

module.exports = {
  BUSINESSES: table('income_rows.json', 'rows').length,
  TOURNAMENTS: table('tournaments.json', 'tournaments').length,
  PLAYERS: table('roster.json', 'players').length,
};
