import numpy as np
import pytest

from zyrakusb import Project, ZyrakError

START, END, STEP = 400.0, 800.0, 2.0  # 200 values: the point at END is not on the grid
NM = START + STEP * np.arange(200)


def band(centre, width=8.0):
    return np.exp(-0.5 * ((NM - centre) / width) ** 2)


@pytest.fixture
def project(bench, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)  # comparison leaves ExcelData.txt in the working directory
    p = Project.create("minerals")
    p.add("quartz", START, END, STEP, band(465))
    p.add("calcite", START, END, STEP, band(600))
    p.add("gypsum", START, END, STEP, band(700) + band(500))
    return p


def test_models_save_load_and_classify(project, tmp_path):
    assert project.models() == ["quartz", "calcite", "gypsum"] and len(project) == 3
    path = tmp_path / "minerals.zrk"
    project.save(path)
    loaded = Project.load(path)
    assert loaded.name == "minerals" and loaded.models() == ["quartz", "calcite", "gypsum"]
    name, score = loaded.classify(START, END, STEP, band(601) * 3.0 + 0.01)
    assert name == "calcite"
    _, other = loaded.classify(START, END, STEP, band(465))
    assert other <= score  # an exact match scores no worse


def test_project_refusals(project, tmp_path):
    with pytest.raises(ZyrakError) as err:
        project.add("quartz", START, END, STEP, band(470))
    assert (err.value.code, err.value.function) == (-2, "zyrakAddProject")
    assert project.add("quartz", START, END, STEP, band(470), replace=True) == 3
    with pytest.raises(ValueError, match="200 values"):
        project.add("halite", START, END, STEP, np.ones(201))
    with pytest.raises(ValueError, match="79"):
        Project.create("x" * 80)
    junk = tmp_path / "junk.zrk"
    junk.write_bytes(b"not a project" * 10)
    with pytest.raises(ZyrakError) as err:
        Project.load(junk)
    assert err.value.code == -16 and "not a project file" in str(err.value)
    empty = Project.create("empty")
    with pytest.raises(ZyrakError) as err:
        empty.save(tmp_path / "empty.zrk")
    assert err.value.code == -4
