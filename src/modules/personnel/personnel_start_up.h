#pragma once
// The personnel module's seams: the deletion of a card from the reference books.
void InstallPersonnel();
