#pragma once

// Hands the catalogue the learning screens it opens but cannot name: the enrolled student's
// course screen and the PDF lesson viewer. Called once at start-up, before the first page.
namespace learning_screens {

void install();

} // namespace learning_screens
