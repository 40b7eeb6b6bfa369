// Seam: the settings panel behind the gear.
export function startSettings() {
  const pemi = window.Pemi || null; // absent when the scene could not start
  const PET = document.body.classList.contains('pet');
  void pemi;
  void PET;
}
