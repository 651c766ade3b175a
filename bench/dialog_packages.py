#!/usr/bin/env python3
"""Writes the packages of the large-dialog benchmark: each shows one dialog,
first in its UI sequence, whose last control in the tab chain is the text
"Marker", so that the dialog is built once that text is there.

    dialog_packages.py OUTPUT_FOLDER

makes controls.msi (1,500 controls), listbox.msi (a ListBox of 20,000 rows),
radios.msi (a RadioButtonGroup of 1,000 buttons) and tree.msi (a
SelectionTree of features 400 deep) in the folder, with wixl and msibuild.
"""
import os
import subprocess
import sys

PRODUCT = """<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Large Dialog Bench" Language="1033" Version="1.0.0" Manufacturer="Bench Makers"
           UpgradeCode="{5B0E7A31-7C1D-4E55-9A3B-0D6C2E1F4A90}">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perUser"/>
    <Property Id="CHOICE" Value="v0"/>
    <Property Id="PICKED" Value="r0"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="LocalAppDataFolder">
        <Directory Id="INSTALLDIR" Name="Large Dialog Bench">
          <Component Id="Main" Guid="{5B0E7A31-7C1D-4E55-9A3B-0D6C2E1F4A91}">
            <RegistryValue Root="HKCU" Key="Software\\Large Dialog Bench" Name="Main" Type="string" Value="1"
                           KeyPath="yes"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Main" Title="Main" Level="1" Display="expand">
      <ComponentRef Id="Main"/>
    </Feature>
  </Product>
</Wix>
"""

HEADERS = {
    "Dialog": ("Dialog\tHCentering\tVCentering\tWidth\tHeight\tAttributes\tTitle\tControl_First\tControl_Default"
               "\tControl_Cancel\ns72\ti2\ti2\ti2\ti2\tI4\tL128\tS50\tS50\tS50\nDialog\tDialog\n"),
    "Control": ("Dialog_\tControl\tType\tX\tY\tWidth\tHeight\tAttributes\tProperty\tText\tControl_Next\tHelp\n"
                "s72\ts50\ts20\ti2\ti2\ti2\ti2\tI4\tS72\tL0\tS50\tL50\nControl\tDialog_\tControl\n"),
    "ControlEvent": ("Dialog_\tControl_\tEvent\tArgument\tCondition\tOrdering\n"
                     "s72\ts50\ts50\ts255\tS255\tI2\nControlEvent\tDialog_\tControl_\tEvent\tArgument\tCondition\n"),
    "InstallUISequence": "Action\tCondition\tSequence\ns72\tS255\tI2\nInstallUISequence\tAction\n",
    "ListBox": "Property\tOrder\tValue\tText\ns72\ti2\ts64\tL64\nListBox\tProperty\tOrder\n",
    "RadioButton": ("Property\tOrder\tValue\tX\tY\tWidth\tHeight\tText\tHelp\n"
                    "s72\ti2\ts64\ti2\ti2\ti2\ti2\tL0\tL50\nRadioButton\tProperty\tOrder\n"),
}


def control(name, kind, x, y, width, height, attributes, prop, text, following):
    return "\t".join(["BenchDlg", name, kind, str(x), str(y), str(width), str(height), str(attributes), prop,
                      text, following, ""])


def dialog_rows(first):
    return [f"BenchDlg\t50\t50\t370\t270\t3\tLarge Dialog Bench\t{first}\tCancel\tCancel"]


def closing_controls():
    """Cancel and the marker close the chain."""
    return [control("Cancel", "PushButton", 304, 243, 56, 17, 3, "", "Cancel", "Marker"),
            control("Marker", "Text", 10, 243, 100, 12, 3, "", "Marker", "")]


def many_controls():
    rows = []
    for i in range(1498):
        rows.append(control(f"T{i}", "Text", (i % 30) * 12, (i // 30) * 4, 60, 10, 3, "", f"Text {i}",
                            f"T{i + 1}" if i < 1497 else "Cancel"))
    return "T0", rows + closing_controls(), {}


def list_box():
    rows = [control("List", "ListBox", 10, 10, 340, 220, 7, "CHOICE", "", "Cancel")]
    items = [f"CHOICE\t{i + 1}\tv{i}\tItem {i}" for i in range(20000)]
    return "List", rows + closing_controls(), {"ListBox": items}


def radio_buttons():
    rows = [control("Group", "RadioButtonGroup", 10, 10, 340, 220, 3, "PICKED", "", "Cancel")]
    buttons = [f"PICKED\t{i + 1}\tr{i}\t{(i % 10) * 34}\t{(i // 10) * 2}\t30\t10\tButton {i}\t"
               for i in range(1000)]
    return "Group", rows + closing_controls(), {"RadioButton": buttons}


def deep_tree():
    rows = [control("Tree", "SelectionTree", 10, 10, 340, 220, 7, "_BrowseProperty", "", "Cancel")]
    return "Tree", rows + closing_controls(), {}


def tree_features():
    queries = []
    parent = "Main"
    for i in range(400):
        queries += ["-q", "INSERT INTO `Feature` (`Feature`, `Feature_Parent`, `Title`, `Display`, `Level`, "
                          f"`Attributes`) VALUES ('F{i}', '{parent}', 'Feature {i}', {2 * i + 3}, 1, 0)"]
        parent = f"F{i}"
    return queries


def write_table(folder, name, rows):
    with open(os.path.join(folder, name + ".idt"), "w", newline="\n") as out:
        out.write(HEADERS[name] + "".join(row + "\n" for row in rows))


def make(folder, name, build, extra_queries=()):
    work = os.path.join(folder, name + "-tables")
    os.makedirs(work, exist_ok=True)
    first, controls, tables = build()
    write_table(work, "Dialog", dialog_rows(first))
    write_table(work, "Control", controls)
    write_table(work, "ControlEvent", ["BenchDlg\tCancel\tEndDialog\tExit\t1\t1"])
    write_table(work, "InstallUISequence", ["CostInitialize\t\t800", "FileCost\t\t900", "CostFinalize\t\t1000",
                                            "BenchDlg\t\t1100"])
    for table, rows in tables.items():
        write_table(work, table, rows)
    with open(os.path.join(work, "product.wxs"), "w") as out:
        out.write(PRODUCT)
    msi = os.path.join(folder, name + ".msi")
    subprocess.run(["wixl", "-o", msi, "product.wxs"], cwd=work, check=True)
    imports = []
    for table in ["Dialog", "Control", "ControlEvent", "InstallUISequence", *tables]:
        imports += ["-i", table + ".idt"]
    subprocess.run(["msibuild", msi, *imports], cwd=work, check=True)
    if extra_queries:
        subprocess.run(["msibuild", msi, *extra_queries], cwd=work, check=True)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    make(folder, "controls", many_controls)
    make(folder, "listbox", list_box)
    make(folder, "radios", radio_buttons)
    make(folder, "tree", deep_tree, tree_features())


if __name__ == "__main__":
    main()
