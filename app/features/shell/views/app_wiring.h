#pragma once

// Where the application connects its features to the lower layers that call back into them: a
// lower layer offers a slot (a std::function or a registry), and only this one function fills
// it, so that no include runs upward and no wiring hides in a file's static initialisation.
namespace app_wiring {

// Fills every slot, in the order below. Called first thing by the application's entry (and by
// every test program of the application as its QCoreApplication starts, so that tests run with
// the application's wiring); calling it again changes nothing.
void connectFeatures();

} // namespace app_wiring
